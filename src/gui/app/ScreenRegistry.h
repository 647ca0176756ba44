#pragma once

#include <QString>

class QWidget;

namespace olp::gui {

class AppServices;
class ModalScreenOpener;
enum class ScreenId;

// Registers the factory of every screen that exists. A screen not registered here is
// "not available yet" to the flows that would open it.
void registerScreens(ModalScreenOpener& opener);

// The name a user knows a screen by.
QString screenTitle(ScreenId id);

// Opens a screen of a flow and returns the continue flag it left. A screen that does
// not exist yet says so in a message and counts as cancelled.
bool openFlowScreen(AppServices& services, ScreenId id, QWidget* parent);

} // namespace olp::gui
