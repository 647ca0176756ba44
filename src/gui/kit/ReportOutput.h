#pragma once

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace olp::gui {

// Where printed reports go. The real one is the system's default printer and a file
// dialog for PDF files; tests put a PDF file behind both.
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;
    // A printer ready for the system's default printer, or null with `why` saying
    // why nothing can be printed.
    virtual std::unique_ptr<QPrinter> systemPrinter(QString& why) = 0;
    // The PDF file the user chooses, empty when cancelled.
    virtual QString pdfFileName(QWidget* parent, const QString& suggestion) = 0;
};

} // namespace olp::gui
