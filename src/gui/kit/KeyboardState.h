#pragma once

namespace olp::gui {

// True where the program can set the keyboard's Num Lock (X11 with the Xkb extension).
bool canSetNumLock();
// Locks Num Lock on or off; does nothing where that is not possible.
void setKeyboardNumLock(bool on);

} // namespace olp::gui
