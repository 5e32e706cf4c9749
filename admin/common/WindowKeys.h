#pragma once

namespace brevola {

// The keys every window of the administration program shares (buttons, Tab, option groups and the
// work area's scrolling), from one filter installed on the application at the start:
// - Return (and the keypad's Enter), with no other modifier, on a focused push button presses it;
//   Space presses a focused button as it goes down. Return anywhere else is left to the control
//   and its window (a dialog's default button, a line box's own Return, a new line in a
//   multi-line box).
// - A button is pressed once per keystroke: the repeat of a held Return, Enter or Space is dropped
//   (it would answer the question the first press opened), except where Return types new lines
//   and Space blanks.
// - Tab and Shift+Tab leave every grid and list as they leave any other control (the arrows walk
//   the cells); a control outside the visible part of its window is passed over. A group of
//   exclusive options (radio buttons) is one stop, on the option set (the arrows choose another).
// - The control that takes the focus (by the keys or by its window) is scrolled into the visible part
//   of the main window's area, however small the screen (BringIntoView); an arrow or page key that
//   a control inside the area leaves unused does not scroll the area.
void InstallWindowKeys();

} // namespace brevola
