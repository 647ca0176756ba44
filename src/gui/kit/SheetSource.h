#pragma once

#include <QString>
#include <memory>

#include "core/scan/SheetImage.h"

class QPrinter;
class QWidget;

namespace olp::gui {

// Where answer sheets come from and go to: the scanner, an image file chosen by the
// user, the printer. The real one uses the scanners and the system's dialogs; tests hand
// over pages of their own.
class SheetSource
{
public:
    virtual ~SheetSource() = default;
    // One page from a scanner at 100 dpi; throws sheet::AcquireError.
    virtual scan::RgbImage acquirePage(QWidget* parent) = 0;
    // The image file the user chooses, empty when cancelled.
    virtual QString imageFileName(QWidget* parent) = 0;
    // A printer the user has chosen, null when cancelled.
    virtual std::unique_ptr<QPrinter> printer(QWidget* parent) = 0;
};

} // namespace olp::gui
