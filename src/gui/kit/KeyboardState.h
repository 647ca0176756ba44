#pragma once

namespace olp::gui {

// Locks Num Lock on or off; does nothing where that is not possible.
void setKeyboardNumLock(bool on);

} // namespace olp::gui
