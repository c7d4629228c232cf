#pragma once
// Registers the returned-room windows with the form registry.
void RegisterReturnRoomForms();
