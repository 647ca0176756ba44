#pragma once

class QWidget;

namespace olp::gui {

class AppServices;

// Adds "Server Settings..." and "History..." under the comment of the Database tab's
// page; `dialog` is the screen that opens them. Returns the page.
QWidget* addStoreButtons(AppServices& services, QWidget* page, QWidget* dialog);

} // namespace olp::gui
