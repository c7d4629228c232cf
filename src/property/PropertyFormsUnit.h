#pragma once
// The property windows opened by name (property browser, reminders, region windows).

// Registers the openers of this folder's windows with the form registry, so
// that windows of earlier folders open them by name.
void RegisterPropertyForms();
