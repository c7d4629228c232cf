#pragma once
// The viewing-client windows opened by name.

// Registers the openers of this folder's windows with the form registry, so
// that the main window and the windows of earlier folders open them by name.
void RegisterClientForms();
