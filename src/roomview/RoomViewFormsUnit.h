#pragma once
// The room viewers opened by name (read-only viewer, sale-side editor).

// Registers the openers of this folder's windows with the form registry, so
// that windows of earlier folders open them by name.
void RegisterRoomViewForms();
