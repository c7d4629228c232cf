#pragma once
// How the data source dresses this library's controls (read-only state,
// the three colours, the picker button); installed once, the first time a
// control is made.
void EnsureControlDresser();
