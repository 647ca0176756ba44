#pragma once

namespace olp::gui {

class ModalScreenOpener;
enum class ScreenId;

// Registers the factory of every screen that exists. A screen not registered here is
// "not available yet" to the flows that would open it.
void registerScreens(ModalScreenOpener& opener);

} // namespace olp::gui
