#pragma once
// The room editor and the money windows of a sale, opened by name.

// Registers the openers of this folder's windows with the form registry, so
// that windows of earlier folders open them by name.
void RegisterRoomSaleForms();
