#pragma once

namespace olp::gui {

class ModalScreenOpener;
enum class ScreenId;

// Registers the factory of every screen with the opener; the shell alone knows them all.
void registerScreens(ModalScreenOpener& opener);

} // namespace olp::gui
