#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <memory>

#include "gui/kit/ReportOutput.h"

class QPrinter;
class QWidget;

namespace olp::gui {

class AppServices;

// The system's default printer, and a file dialog for PDF files.
class SystemReportOutput : public ReportOutput
{
public:
    std::unique_ptr<QPrinter> systemPrinter(QString& why) override;
    QString pdfFileName(QWidget* parent, const QString& suggestion) override;
};

// The report font: Courier New, or Liberation Mono (same widths) where it is missing,
// else the system's fixed-pitch font.
QFont reportFont(double pointSize);

struct PrintResult
{
    bool ok = false;
    int sheets = 0; // printer pages started
    QString error;
};

// Prints report text (the report file as LoadReportText gives it, in UTF-16) with one
// sheet for each form feed, in the report font at 11.5 points; a page too long for its
// sheet is set in smaller type, down to 7 points, and only beyond that runs on to a
// second sheet. `progress` is
// called before each page with its number and the page count; returning false there
// stops the job. `withCharts` draws the profile and the comparison as charts; the rest
// of each page stays the report's text, on one sheet.
PrintResult printReportText(const QString& text, QPrinter& printer,
                            const std::function<bool(int page, int pages)>& progress = {}, bool withCharts = false);

// The report file as the viewer and the printer show it: Windows-1252 turned into
// text, without its last character. Throws olp::Error when it cannot be read.
QString loadReportFileText(const std::string& reportFile);

// Prints REPORT.PRN on the system printer, showing progress for a long report.
// Failures (no printer, a report file that cannot be read, a printer error) are
// shown as messages; returns true when the report was printed.
bool PrintReport(AppServices& services, QWidget* parent);
// The same for report text already read.
bool PrintReport(AppServices& services, QWidget* parent, const QString& text);

// Writes REPORT.PRN as a PDF file of the same pages; asks for the file name.
bool saveReportAsPdf(AppServices& services, QWidget* parent);
bool saveReportAsPdf(AppServices& services, QWidget* parent, const QString& text);

} // namespace olp::gui
