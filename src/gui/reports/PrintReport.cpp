/*
 * Turns the report's text into printed sheets or a PDF file. printReportText splits the text at
 * form feeds, one report page per sheet, and sets a long page in smaller type. It hands pages with
 * a profile or comparison to the chart drawer when charts are on. PrintReport and saveReportAsPdf
 * read the report file unless they are given its text, and take a printer or a PDF file name from
 * services.reportOutput(). They run the job through printWithProgress, which adds a progress
 * dialog for long reports and keeps events running, and show any failure as a message.
 */
#include "gui/reports/PrintReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QStringList>

#include "charts/ReportCharts.h"
#include "core/Error.h"
#include "core/app/Session.h"
#include "core/reports/ReportDriver.h"
#include "core/util/Text.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

// The normal print size, and the base of every reduced size. A page that overruns its sheet is set
// at this size scaled by sheet height over needed height.
constexpr double kPrintPointSize = 11.5;
// A long page is set in smaller type to stay on one sheet, but never below this: the
// smallest type still read comfortably on paper.
constexpr double kSmallestPointSize = 7.0;
// Reports of more pages than this show a progress dialog while printing.
constexpr int kQuietPages = 2;

// The title shared by the progress dialog and by every message that printing shows.
const QString kPrintTitle = QStringLiteral("Print Report");

// Splits one report page into its lines. For example, "A\r\nB\r\n" becomes "A\nB\n", then ["A",
// "B", ""], then ["A", "B"]. An empty page gives an empty list, so it draws nothing.
QStringList pageLines(const QString& pageText)
{
    QString text = pageText;
    // CRLF is replaced before lone CR: in the other order each CRLF would turn into two line ends
    // and leave a blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line end of a page's last line does not start another line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Returns null and fills `why` when the system has no default printer. Otherwise it returns a
// high-resolution printer on the default printer, owned by the caller.
std::unique_ptr<QPrinter> SystemReportOutput::systemPrinter(QString& why)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        why = QStringLiteral("No printer is installed, so the report cannot be printed.\n"
                             "Use \"Save as PDF\" to keep the report as a file, or install a printer and try again.");
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("OLP Pre-Post report"));
    return printer;
}

// QFileDialog returns an empty string when the user cancels; saveReportAsPdf takes that as "do
// nothing".
QString SystemReportOutput::pdfFileName(QWidget* parent, const QString& suggestion)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"), suggestion,
                                        QStringLiteral("PDF files (*.pdf)"));
}

// QFontInfo reports the family that was actually matched, so a differing family shows that Courier
// New was replaced. A result that is still not fixed-pitch gives way to the system's fixed font.
// The size is set last because that step replaces the whole QFont object.
QFont reportFont(double pointSize)
{
    QFont font(QStringLiteral("Courier New"));
    if (QFontInfo(font).family() != QLatin1String("Courier New"))
        font = QFont(QStringLiteral("Liberation Mono"));
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(pointSize);
    return font;
}

// `sheets` counts the printer pages started. On a failure it tells how far the job got. It stays 0
// when the painter cannot start.
PrintResult printReportText(const QString& text, QPrinter& printer,
                            const std::function<bool(int page, int pages)>& progress, bool withCharts)
{
    PrintResult result;
    // n form feeds give n + 1 pages, the same count printWithProgress works out for its dialog.
    const QStringList pages = text.split(QLatin1Char('\f'));

    // Small margins: 80 columns of 11.5-point type leave little room across a page.
    printer.setPageMargins(QMarginsF(0.3, 0.3, 0.2, 0.3), QPageLayout::Inch);
    QPainter painter;
    if (!painter.begin(&printer)) {
        result.error = QStringLiteral("The printer could not be started.");
        return result;
    }
    // The paint rectangle is taken in device pixels at the printer's resolution, so its height can
    // be compared with font metrics taken on the painter's device.
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const double height = area.height();
    // The line pitch at full size. Every reduced size below is scaled from this value.
    const double fullPitch = QFontMetricsF(reportFont(kPrintPointSize), painter.device()).lineSpacing();

    result.sheets = 1;
    for (int p = 0; p < pages.size(); ++p) {
        // Asked before each page. A false answer aborts the job so the printer discards it,
        // instead of printing it part-way.
        if (progress && !progress(p + 1, static_cast<int>(pages.size()))) {
            printer.abort();
            painter.end();
            result.error = QStringLiteral("Printing was stopped.");
            return result;
        }
        // QPainter::begin opens the first sheet, so only later pages call newPage.
        if (p > 0) {
            if (!printer.newPage()) {
                result.error = QStringLiteral("The printer could not start a new page.");
                painter.end();
                return result;
            }
            ++result.sheets;
        }
        const QStringList lines = pageLines(pages[p]);
        if (withCharts) {
            const charts::ReportPageCharts found =
                charts::findReportCharts(lines, p + 1 < pages.size() ? pageLines(pages[p + 1]) : QStringList());
            if (found.any()) {
                // The chart's room comes from setting the page's type a little smaller.
                const double rows = lines.size() + found.extraLines();
                double pointSize = kPrintPointSize;
                double pitch = fullPitch;
                if (rows * pitch > height) {
                    pointSize = kPrintPointSize * height / (rows * fullPitch);
                    pitch = height / rows;
                }
                charts::drawReportPage(painter, lines, found, reportFont(pointSize), pitch, 0);
                continue;
            }
        }
        // A report page is one sheet: a long page is set in smaller type; only a page too
        // long even in the smallest type runs on to another sheet, so no line is lost.
        double pointSize = kPrintPointSize;
        // Example at height 3000 and fullPitch 60: 70 lines need 4200 px, giving 11.5 × 3000 /
        // 4200 ≈ 8.2 pt. 120 lines would give about 4.8 pt and are clamped to 7.
        if (!lines.isEmpty() && lines.size() * fullPitch > height)
            pointSize = std::max(kPrintPointSize * height / (lines.size() * fullPitch), kSmallestPointSize);
        painter.setFont(reportFont(pointSize));
        // Line spacing does not scale exactly with point size, so the pitch is measured again for
        // the chosen font.
        const QFontMetricsF metrics(painter.font(), painter.device());
        double pitch = metrics.lineSpacing();
        // If the lines still overrun, the pitch is squeezed to height / lines, but never below the
        // font's height, so that lines never overlap. At the 7-point floor that limit holds, and
        // the loop below runs on to a new sheet.
        if (!lines.isEmpty() && lines.size() * pitch > height)
            pitch = std::max(height / lines.size(), metrics.height());
        double y = 0;
        for (const QString& line : lines) {
            // The half-pixel allowance keeps floating-point rounding of height / lines from
            // pushing a page's last line onto a new sheet.
            if (y + pitch > height + 0.5) {
                if (!printer.newPage()) {
                    result.error = QStringLiteral("The printer could not start a new page.");
                    painter.end();
                    return result;
                }
                ++result.sheets;
                y = 0;
            }
            // drawText places the baseline, so the ascent is added to put the top of the line at
            // y.
            painter.drawText(QPointF(0, y + metrics.ascent()), line);
            y += pitch;
        }
    }
    // end() completes the job. The printer state is checked as well, to catch an error the printer
    // reports only when the job is flushed.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        result.error =
            QStringLiteral("The printer reported an error; the report may not have been printed completely.");
        return result;
    }
    result.ok = true;
    return result;
}

// The file's bytes are Windows-1252. They are converted to UTF-8 and then read as UTF-8 into a
// QString. Errors from LoadReportText pass through to the caller.
QString loadReportFileText(const std::string& reportFile)
{
    return QString::fromStdString(cp1252ToUtf8(LoadReportText(reportFile)));
}

namespace {

// Runs the job with a progress dialog for long reports; events keep running between
// pages so that the screens repaint.
PrintResult printWithProgress(QWidget* parent, const QString& text, QPrinter& printer, bool withCharts)
{
    // Counts pages the same way as the split in printReportText: form feeds plus one.
    const int pages = static_cast<int>(text.count(QLatin1Char('\f'))) + 1;
    std::unique_ptr<QProgressDialog> dialog;
    // Reports of one or two pages get no dialog, only the busy pointer.
    if (pages > kQuietPages) {
        dialog = std::make_unique<QProgressDialog>(QStringLiteral("Printing the report..."), QStringLiteral("&Stop"), 0,
                                                   pages, parent);
        dialog->setWindowTitle(kPrintTitle);
        // Window-modal with no minimum duration: the dialog shows at once and blocks only its
        // parent window while pages are drawn.
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
    }
    BusyPointer busy;
    PrintResult result = printReportText(
        text, printer,
        [&](int page, int total) {
            if (dialog) {
                dialog->setLabelText(QStringLiteral("Printing page %1 of %2...").arg(page).arg(total));
                // The value is the number of pages already done; the final setValue(pages) below
                // fills the bar and lets the dialog close.
                dialog->setValue(page - 1);
                if (dialog->wasCanceled())
                    return false;
            }
            // Events run after each page even without a dialog. This is also what lets a click on
            // Stop reach wasCanceled.
            QCoreApplication::processEvents();
            return true;
        },
        withCharts);
    if (dialog)
        dialog->setValue(pages);
    return result;
}

// Reads the report file. On an Error it shows the message under the caller's title and returns
// false, leaving `text` unchanged.
bool loadText(AppServices& services, QWidget* parent, const QString& title, QString& text)
{
    try {
        text = loadReportFileText(services.session.paths.reportFile);
        return true;
    } catch (const Error& e) {
        services.messages.show(parent, title, errorMessage(e), MsgIcon::Critical);
        return false;
    }
}

} // namespace

// Reads the report file and prints it. A read failure has already been shown when this returns
// false.
bool PrintReport(AppServices& services, QWidget* parent)
{
    QString text;
    if (!loadText(services, parent, kPrintTitle, text))
        return false;
    return PrintReport(services, parent, text);
}

bool PrintReport(AppServices& services, QWidget* parent, const QString& text)
{
    QString why;
    // A null printer carries its reason in `why`, which is shown as a warning.
    std::unique_ptr<QPrinter> printer = services.reportOutput().systemPrinter(why);
    if (!printer) {
        services.messages.show(parent, kPrintTitle, why, MsgIcon::Warning);
        return false;
    }
    // The chart choice comes from session.flow.reportCharts, which the report viewer's style
    // buttons set.
    const PrintResult result = printWithProgress(parent, text, *printer, services.session.flow.reportCharts);
    if (!result.ok) {
        // A failed job adds a note that the report file is still there, so the user knows it can
        // be printed again.
        services.messages.show(parent, kPrintTitle,
                               result.error + QStringLiteral("\nThe report file is kept; you can print it again or "
                                                             "save it as PDF."),
                               MsgIcon::Warning);
        return false;
    }
    return true;
}

bool saveReportAsPdf(AppServices& services, QWidget* parent)
{
    QString text;
    if (!loadText(services, parent, QStringLiteral("Save as PDF"), text))
        return false;
    return saveReportAsPdf(services, parent, text);
}

bool saveReportAsPdf(AppServices& services, QWidget* parent, const QString& text)
{
    const QString title = QStringLiteral("Save as PDF");
    // The save dialog opens at report.pdf in the user's home folder.
    const QString suggestion = QDir(QDir::homePath()).filePath(QStringLiteral("report.pdf"));
    const QString path = services.reportOutput().pdfFileName(parent, suggestion);
    // An empty name means the dialog was cancelled: nothing is written and no message is shown.
    if (path.isEmpty())
        return false;
    QFileInfo target(path);
    // The folder is checked before printing, so a missing folder gets its own message instead of
    // the general "could not be saved".
    if (!target.absoluteDir().exists()) {
        services.messages.show(parent, title,
                               QStringLiteral("The folder %1 does not exist. Choose another place for the PDF file.")
                                   .arg(QDir::toNativeSeparators(target.absolutePath())),
                               MsgIcon::Warning);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The PDF is fixed to Letter size and needs no printer dialog.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setDocName(QStringLiteral("OLP Pre-Post report"));
    const PrintResult result = printWithProgress(parent, text, printer, services.session.flow.reportCharts);
    // The job's result alone is not trusted: the file must also exist afterwards, or the save
    // counts as failed.
    if (!result.ok || !QFileInfo::exists(path)) {
        services.messages.show(parent, title,
                               QStringLiteral("The report could not be saved as %1. Check that the folder can be "
                                              "written to and try again.")
                                   .arg(QDir::toNativeSeparators(path)),
                               MsgIcon::Warning);
        return false;
    }
    // Success is confirmed with the path in the platform's own separators.
    services.messages.show(parent, title,
                           QStringLiteral("The report was saved as %1.").arg(QDir::toNativeSeparators(path)),
                           MsgIcon::Information);
    return true;
}

} // namespace olp::gui
