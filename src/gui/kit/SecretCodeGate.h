#pragma once

class QWidget;

namespace olp::gui {

class AppServices;

// Asks for the secret code that guards staff functions until it is typed right (in
// either case) or the prompt is cancelled. True when the code was entered.
bool secretCodeGate(AppServices& services, QWidget* parent);

} // namespace olp::gui
