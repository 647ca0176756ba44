#pragma once

#include "gui/kit/SheetSource.h"

namespace olp::gui {

// The scanners SANE reaches (a choice among them when there are several), the system's
// file dialog and its print dialog.
class SystemSheetSource : public SheetSource
{
public:
    scan::RgbImage acquirePage(QWidget* parent) override;
    QString imageFileName(QWidget* parent) override;
    std::unique_ptr<QPrinter> printer(QWidget* parent) override;
};

} // namespace olp::gui
