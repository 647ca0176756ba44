/*
 * Prints or saves as one PDF the reports of a list of client records. runClientReports builds a
 * Run, whose run() makes a window-modal progress dialog and goes through two passes. producePass
 * has ReportBatch produce every client's report; then printPass restores each report in turn into
 * the report file and prints it as its own job, or savePass joins them all into one PDF. The
 * progress range is twice the client count, the first half for producing and the second for
 * printing or saving. Each ending goes through finish(), which hides the dialog and removes the
 * batch's copies before any message.
 */
#include "gui/supervisor/ReportRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <algorithm>
#include <memory>

#include "core/Error.h"
#include "core/app/Session.h"
#include "core/supervisor/ReportBatch.h"
#include "core/util/Text.h"
#include "gui/kit/AppServices.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/reports/PrintReport.h"

namespace olp::gui {

namespace {

// A page break between two clients' reports, in the report file's own form: a line
// holding only the form feed.
const QString kClientBreak = QStringLiteral("\r\n\f\r\n");

// Left to itself a new dialog may open at the screen's corner, its title bar off the
// screen; it belongs over the window that started the run.
void centreOver(QWidget& dialog, QWidget* parent)
{
    // The size is fixed first, so the frame that is centred is the final one.
    dialog.adjustSize();
    QWidget* over = parent ? parent->window() : nullptr;
    const QRect area = over ? over->frameGeometry() : dialog.screen()->availableGeometry();
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(area.center());
    // Never with its title bar off the screen, however the window below lies.
    const QRect screen = dialog.screen()->availableGeometry();
    // std::max covers a dialog taller than the screen. For example, with a screen from 0 to 1079
    // and a frame 1200 high, the upper bound max(0, -121) is 0, so the dialog's top stays at the
    // screen's top.
    frame.moveTop(std::clamp(frame.top(), screen.top(), std::max(screen.top(), screen.bottom() - frame.height())));
    frame.moveLeft(std::clamp(frame.left(), screen.left(), std::max(screen.left(), screen.right() - frame.width())));
    dialog.move(frame.topLeft());
}

// One run over the chosen records; it owns the batch and the progress dialog for the run's
// lifetime.
class Run
{
public:
    Run(AppServices& services, QWidget* parent, const std::vector<int>& records, const ReportOptions& options,
        ReportDestination destination)
        : m_services(services), m_parent(parent), m_records(records), m_destination(destination),
          m_batch(services.session, options),
          m_title(destination == ReportDestination::Pdf ? QStringLiteral("Save Reports as PDF")
                                                        : QStringLiteral("Print Reports"))
    {
    }

    bool run()
    {
        QString pdfPath;
        if (m_destination == ReportDestination::Pdf) {
            pdfPath = choosePdfFile();
            // An empty path means the user cancelled or the folder was refused; the run ends
            // before any report is produced.
            if (pdfPath.isEmpty())
                return false;
        }
        // Made only now: a progress dialog shows itself as soon as events run, which
        // must not be while the file dialog waits for the user.
        m_progressDialog = std::make_unique<QProgressDialog>(QString(), QStringLiteral("&Stop"), 0,
                                                             2 * static_cast<int>(m_records.size()), m_parent);
        QProgressDialog& progress = *m_progressDialog;
        progress.setObjectName(kReportProgressName);
        progress.setWindowTitle(m_title);
        progress.setWindowModality(Qt::WindowModal);
        // The dialog shows at once. With autoClose and autoReset off, reaching the maximum neither
        // hides nor resets it before finish() does.
        progress.setMinimumDuration(0);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.setMinimumWidth(420);
        progress.show();
        centreOver(progress, m_parent);
        if (!producePass())
            return false;
        return m_destination == ReportDestination::Pdf ? savePass(pdfPath) : printPass();
    }

private:
    // Client names in the batch are cp1252 and are converted for display.
    QString client(int record) const { return QString::fromStdString(cp1252ToUtf8(m_batch.clientName(record))); }

    // Lets the dialog repaint and take the Stop; true when the run is to go on.
    bool step(const QString& label, int value)
    {
        m_progressDialog->setLabelText(label);
        m_progressDialog->setValue(value);
        QCoreApplication::processEvents();
        return !m_progressDialog->wasCanceled();
    }

    // Ends the run before its message: the copies go first, so that none waits on disk
    // while the message waits for the user.
    void finish()
    {
        m_progressDialog->hide();
        m_batch.removeCopies();
    }

    void fail(const QString& text)
    {
        finish();
        m_services.messages.show(m_parent, m_title, text, MsgIcon::Critical);
    }

    void stopped(int done)
    {
        finish();
        const QString what =
            m_destination == ReportDestination::Pdf
                ? QStringLiteral("No PDF file was saved.")
                : QStringLiteral("Reports printed before the stop: %1 of %2.").arg(done).arg(m_records.size());
        m_services.messages.show(m_parent, m_title, QStringLiteral("The run was stopped. ") + what,
                                 MsgIcon::Information);
    }

    QString choosePdfFile()
    {
        const QString suggestion = QDir(QDir::homePath()).filePath(QStringLiteral("reports.pdf"));
        const QString path = m_services.reportOutput().pdfFileName(m_parent, suggestion);
        if (path.isEmpty())
            return {};
        if (!QFileInfo(path).absoluteDir().exists()) {
            m_services.messages.show(m_parent, m_title,
                                     QStringLiteral("The folder %1 does not exist. Choose another place for the PDF "
                                                    "file.")
                                         .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
                                     MsgIcon::Warning);
            return {};
        }
        return path;
    }

    bool producePass()
    {
        const int count = static_cast<int>(m_records.size());
        // k counts from 1 for the label, while the bar gets k - 1, the number of reports already
        // produced.
        for (int k = 1; k <= count; ++k) {
            const int record = m_records[static_cast<std::size_t>(k - 1)];
            if (!step(QStringLiteral("Preparing the report of %1 (%2 of %3)...").arg(client(record)).arg(k).arg(count),
                      k - 1)) {
                // Nothing has been printed at this stage, so the count in the stop message is 0.
                stopped(0);
                return false;
            }
            try {
                m_batch.produce(record);
            } catch (const Error& e) {
                fail(errorMessage(e) + QStringLiteral("\nNothing was printed."));
                return false;
            }
        }
        return true;
    }

    // Restoring the k-th report puts it back into the session's report file, which is then read;
    // the file holds one client's report at a time.
    QString reportText(int k)
    {
        m_batch.restore(k);
        return loadReportFileText(m_services.session.paths.reportFile);
    }

    bool printPass()
    {
        // The count comes from the batch, the reports that were produced, rather than from the
        // record list.
        const int count = m_batch.size();
        for (int k = 1; k <= count; ++k) {
            const int record = m_batch.record(k);
            // The second half of the bar: with 3 clients, printing the second one shows 4 of 6.
            if (!step(QStringLiteral("Printing the report of %1 (%2 of %3)...").arg(client(record)).arg(k).arg(count),
                      count + k - 1)) {
                stopped(k - 1);
                return false;
            }
            const QString notPrinted =
                k == 1 ? QStringLiteral("\nNothing was printed.")
                       : QStringLiteral("\nReports printed before it: %1 of %2.").arg(k - 1).arg(count);
            QString text;
            try {
                text = reportText(k);
            } catch (const Error& e) {
                fail(errorMessage(e) + notPrinted);
                return false;
            }
            QString why;
            // A printer is asked for each client, so every report is a separate print job.
            std::unique_ptr<QPrinter> printer = m_services.reportOutput().systemPrinter(why);
            if (!printer) {
                fail(QStringLiteral("The report of %1 could not be printed.\n%2").arg(client(record), why) +
                     notPrinted);
                return false;
            }
            const PrintResult result = printReportText(
                text, *printer,
                [](int, int) {
                    QCoreApplication::processEvents();
                    return true;
                },
                m_services.session.flow.reportCharts);
            if (!result.ok) {
                fail(QStringLiteral("The report of %1 (from %2) could not be printed completely: %3")
                         .arg(client(record),
                              QDir::toNativeSeparators(QString::fromStdString(m_services.session.paths.reportFile)),
                              result.error) +
                     notPrinted);
                return false;
            }
        }
        // Fills the bar before the final message, because autoClose is off.
        m_progressDialog->setValue(2 * count);
        finish();
        m_services.messages.show(m_parent, m_title,
                                 count == 1 ? QStringLiteral("The report of 1 client was printed.")
                                            : QStringLiteral("The reports of %1 clients were printed.").arg(count),
                                 MsgIcon::Information);
        return true;
    }

    bool savePass(const QString& path)
    {
        const int count = m_batch.size();
        QString all;
        // The first page of each client's report, to name the client while it is written.
        std::vector<int> firstPages;
        int pages = 0;
        for (int k = 1; k <= count; ++k) {
            QString text;
            try {
                text = reportText(k);
            } catch (const Error& e) {
                fail(errorMessage(e) + QStringLiteral("\nNo PDF file was saved."));
                return false;
            }
            // Trailing line ends are stripped, so that kClientBreak adds exactly one line and one
            // page break between two reports.
            while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            if (k > 1)
                all += kClientBreak;
            // Pages are counted as form feeds plus one. For example, a first report with 2 form
            // feeds covers pages 1 to 3, and the break's own form feed starts the second report on
            // page 4.
            firstPages.push_back(pages + 1);
            pages += static_cast<int>(text.count(QLatin1Char('\f'))) + 1;
            all += text;
        }

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setDocName(QStringLiteral("OLP Pre-Post reports"));
        int k = 0;
        bool stoppedByUser = false;
        const PrintResult result = printReportText(
            all, printer,
            [&](int page, int) {
                // When printing reaches a client's first page, the label and bar move to that
                // client, and a Stop there ends the job by returning false.
                if (k < count && page == firstPages[static_cast<std::size_t>(k)]) {
                    ++k;
                    const int record = m_batch.record(k);
                    if (!step(QStringLiteral("Saving the report of %1 (%2 of %3)...")
                                  .arg(client(record))
                                  .arg(k)
                                  .arg(count),
                              count + k - 1)) {
                        stoppedByUser = true;
                        return false;
                    }
                }
                return true;
            },
            m_services.session.flow.reportCharts);
        // A job that reported success but left no file counts as a failure too.
        if (!result.ok || !QFileInfo::exists(path)) {
            // Half a file of confidential reports is of no use to anyone.
            QFile::remove(path);
            if (stoppedByUser)
                stopped(0);
            else
                fail(QStringLiteral("The reports could not be saved as %1: %2 Check that the folder can be written "
                                    "to and try again.")
                         .arg(QDir::toNativeSeparators(path), result.error));
            return false;
        }
        // A Stop pressed while the file was being finished waits in the queue; taken
        // now, it is answered, instead of landing on whatever window is below it next.
        QCoreApplication::processEvents();
        const bool stopTooLate = m_progressDialog->wasCanceled();
        finish();
        const QString file = QDir::toNativeSeparators(path);
        QString text = count == 1 ? QStringLiteral("The report of 1 client was saved as %1.").arg(file)
                                  : QStringLiteral("The reports of %1 clients were saved as %2.").arg(count).arg(file);
        if (stopTooLate)
            text += QStringLiteral("\nThe Stop came after the last report was written: the PDF file is complete.");
        m_services.messages.show(m_parent, m_title, text, MsgIcon::Information);
        return true;
    }

    AppServices& m_services;
    QWidget* m_parent;
    std::vector<int> m_records;
    ReportDestination m_destination;
    ReportBatch m_batch;
    QString m_title;
    std::unique_ptr<QProgressDialog> m_progressDialog;
};

} // namespace

bool runClientReports(AppServices& services, QWidget* parent, const std::vector<int>& records,
                      const ReportOptions& options, ReportDestination destination)
{
    if (records.empty())
        return false;
    RecordStore& store = services.session.records;
    // If the run does not complete, the record that was current before it is made current again; a
    // completed run keeps whatever current record the batch left.
    const int before = store.currentRecord();
    bool completed = false;
    {
        // The scope ends the Run, and with it the progress dialog, before the current record is
        // reset.
        Run run(services, parent, records, options, destination);
        completed = run.run();
    }
    if (!completed)
        store.setCurrentRecord(before);
    return completed;
}

} // namespace olp::gui
