#pragma once

namespace brevola {

// Return (and the keypad's Enter), with no other modifier, on a focused push button presses it as
// Space does, in every window of the program: installed once on the application at the start.
// Return anywhere else is left to the control and its window (a dialog's default button, a line
// box's own Return, a new line in a multi-line box).
void InstallButtonKeys();

} // namespace brevola
