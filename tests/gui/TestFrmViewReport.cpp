/*
 * Checks the report viewer and the report printer against a report file written into the test
 * home, with printing and Save as PDF both sent to PDF files whose page objects are then counted.
 * PdfOutput is set on the services before the viewer is built, so the screen's print and save
 * buttons reach it. Tests press buttons by mouse click or the space key and read the recorded
 * messages. Another test prints text straight to a QPrinter to check how a long page is shrunk
 * onto one sheet.
 */
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "gui/reports/PrintReport.h"
#include "gui/reports/frmViewReport.h"

using namespace olp::gui;
using namespace olp::gui::test;

namespace {

// Sends both the printer and "Save as PDF" to PDF files in the test folder.
class PdfOutput : public ReportOutput
{
public:
    explicit PdfOutput(QString printerFile) : m_printerFile(std::move(printerFile)) {}

    // Returns no printer, with a reason, when noPrinter is set; otherwise it returns a
    // high-resolution printer that writes a PDF to the file given at construction.
    std::unique_ptr<QPrinter> systemPrinter(QString& why) override
    {
        if (noPrinter) {
            why = QStringLiteral("No printer is installed.");
            return nullptr;
        }
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_printerFile);
        return printer;
    }
    // Answers the PDF file-name request with savedFile, ignoring the parent widget and the
    // suggested name.
    QString pdfFileName(QWidget*, const QString&) override { return savedFile; }

    bool noPrinter = false;
    QString savedFile;

private:
    QString m_printerFile;
};

// Returns -1 when the file cannot be opened, a count no test expects.
int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into one character, so the binary PDF can be searched as text.
    const QString pdf = QString::fromLatin1(file.readAll());
    // Counts page objects by their /Type /Page entry; the lookahead skips /Type /Pages, the
    // page-tree node.
    return static_cast<int>(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Three form feeds: four printed pages. The last line has no line end of its own, so
// its last character ("Z") is the one the viewer and the printer leave out.
const QByteArray kReport = "       NAME: Jos\xe9 Mu\xf1oz\r\npage one\r\n\f\r\npage two\r\n\f\r\npage three\r\n"
                           "\f\r\npage four endZ";

} // namespace

class TestFrmViewReport : public QObject
{
    Q_OBJECT

private slots:
    void showsTheReportWithoutItsLastCharacter();
    void printsOnePageForEachFormFeedAndKeepsTheFile();
    void savesAPdfOfTheSamePages();
    void noPrinterIsReportedAndThePdfRouteStillWorks();
    void scrollKeysMoveTheFocusIntoTheReport();
    void aWrittenReportPrintsOneSheetPerPage();
    void closingDeletesTheReportFiles();
    void missingReportFileIsReported();
    void keepsToTheReportItOpenedOn();
    void aLongPageShrinksOntoOneSheet_data();
    void aLongPageShrinksOntoOneSheet();
};

void TestFrmViewReport::showsTheReportWithoutItsLastCharacter()
{
    TestHome home;
    writeFile(home.path(QStringLiteral("REPORT.PRN")), kReport);
    frmViewReport screen(*home.services);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const QString text = control<QPlainTextEdit>(&screen, QStringLiteral("Text1"))->toPlainText();
    // The accented bytes come out as U+00E9 and U+00F1, and each CR LF becomes a single line
    // break.
    QVERIFY(text.startsWith(QStringLiteral("       NAME: Jos\u00e9 Mu\u00f1oz\npage one\n")));
    QVERIFY(text.endsWith(QStringLiteral("page four end")));
    // Form feeds only mark printed pages, so none of them reach the text on screen.
    QVERIFY(!text.contains(QLatin1Char('\f')));
    QVERIFY(control<QPlainTextEdit>(&screen, QStringLiteral("Text1"))->isReadOnly());
    QVERIFY(control<QPlainTextEdit>(&screen, QStringLiteral("Text1"))->font().fixedPitch());
    QCOMPARE(screen.windowTitle(), QStringLiteral("Client Report"));
    QVERIFY(home.messages.shown.empty());
}

void TestFrmViewReport::printsOnePageForEachFormFeedAndKeepsTheFile()
{
    TestHome home;
    writeFile(home.path(QStringLiteral("REPORT.PRN")), kReport);
    PdfOutput output(home.path(QStringLiteral("printed.pdf")));
    home.services->setReportOutput(output);
    frmViewReport screen(*home.services);
    screen.show();
    QTest::mouseClick(control<QPushButton>(&screen, QStringLiteral("cmdPrintReport")), Qt::LeftButton);
    // kReport's three form feeds give four PDF pages; after printing both buttons are enabled
    // again and the report file is still there.
    QCOMPARE(pdfPageCount(home.path(QStringLiteral("printed.pdf"))), 4);
    QVERIFY(control<QPushButton>(&screen, QStringLiteral("cmdPrintReport"))->isEnabled());
    QVERIFY(control<QPushButton>(&screen, QStringLiteral("cmdCancel"))->isEnabled());
    QVERIFY(QFile::exists(home.path(QStringLiteral("REPORT.PRN"))));
    QVERIFY(home.messages.shown.empty());
}

void TestFrmViewReport::savesAPdfOfTheSamePages()
{
    TestHome home;
    writeFile(home.path(QStringLiteral("REPORT.PRN")), kReport);
    PdfOutput output(home.path(QStringLiteral("printed.pdf")));
    output.savedFile = home.path(QStringLiteral("saved.pdf"));
    home.services->setReportOutput(output);
    frmViewReport screen(*home.services);
    screen.show();
    // Space on the button presses it just as a click would.
    QTest::keyClick(control<QPushButton>(&screen, QStringLiteral("cmdSavePdf")), Qt::Key_Space);
    QCOMPARE(pdfPageCount(home.path(QStringLiteral("saved.pdf"))), 4);
    QCOMPARE(home.messages.shown.size(), std::size_t(1));
    QVERIFY(home.messages.lastText().contains(QStringLiteral("saved.pdf")));

    // A folder that does not exist is named, and nothing is written.
    home.messages.clear();
    output.savedFile = home.path(QStringLiteral("no/such/folder/x.pdf"));
    QTest::keyClick(control<QPushButton>(&screen, QStringLiteral("cmdSavePdf")), Qt::Key_Space);
    QCOMPARE(home.messages.shown.size(), std::size_t(1));
    QVERIFY(home.messages.lastText().contains(QStringLiteral("does not exist")));
}

void TestFrmViewReport::noPrinterIsReportedAndThePdfRouteStillWorks()
{
    TestHome home;
    writeFile(home.path(QStringLiteral("REPORT.PRN")), kReport);
    PdfOutput output(home.path(QStringLiteral("printed.pdf")));
    output.noPrinter = true;
    output.savedFile = home.path(QStringLiteral("saved.pdf"));
    home.services->setReportOutput(output);
    frmViewReport screen(*home.services);
    screen.show();
    // With no printer, one warning titled Print Report appears, and nothing is printed or deleted.
    QTest::mouseClick(control<QPushButton>(&screen, QStringLiteral("cmdPrintReport")), Qt::LeftButton);
    QCOMPARE(home.messages.shown.size(), std::size_t(1));
    QCOMPARE(home.messages.shown[0].title, QStringLiteral("Print Report"));
    QCOMPARE(home.messages.shown[0].icon, MsgIcon::Warning);
    QVERIFY(QFile::exists(home.path(QStringLiteral("REPORT.PRN"))));
    QVERIFY(control<QPushButton>(&screen, QStringLiteral("cmdPrintReport"))->isEnabled());

    QTest::mouseClick(control<QPushButton>(&screen, QStringLiteral("cmdSavePdf")), Qt::LeftButton);
    QCOMPARE(pdfPageCount(home.path(QStringLiteral("saved.pdf"))), 4);
}

void TestFrmViewReport::scrollKeysMoveTheFocusIntoTheReport()
{
    TestHome home;
    // Two hundred lines are more than the viewer shows at once, so Page Down has room to scroll.
    QByteArray longReport;
    for (int i = 1; i <= 200; ++i)
        longReport += "line " + QByteArray::number(i) + "\r\n";
    writeFile(home.path(QStringLiteral("REPORT.PRN")), longReport);
    frmViewReport screen(*home.services);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.activateWindow();
    control<QPushButton>(&screen, QStringLiteral("cmdCancel"))->setFocus();
    QTRY_VERIFY(control<QPushButton>(&screen, QStringLiteral("cmdCancel"))->hasFocus());
    // Page Down pressed on Cancel must move focus into the text and scroll it, not press the
    // button; QTRY_VERIFY waits for the events to be handled.
    QTest::keyClick(control<QPushButton>(&screen, QStringLiteral("cmdCancel")), Qt::Key_PageDown);
    QTRY_VERIFY(control<QPlainTextEdit>(&screen, QStringLiteral("Text1"))->hasFocus());
    QVERIFY2(screen.isVisible(), "the key did not press the button");
    QTRY_VERIFY(control<QPlainTextEdit>(&screen, QStringLiteral("Text1"))->verticalScrollBar()->value() > 0);
}

void TestFrmViewReport::aWrittenReportPrintsOneSheetPerPage()
{
    TestHome home;
    QFile golden(QStringLiteral(OLPPP_FIXTURES "/reports/pretest.golden"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray report = golden.readAll();
    writeFile(home.path(QStringLiteral("REPORT.PRN")), report);
    PdfOutput output(home.path(QStringLiteral("printed.pdf")));
    home.services->setReportOutput(output);
    QVERIFY(PrintReport(*home.services, nullptr));
    // Each page break in the written report is the byte run LF, FF, CR, LF, so the sheet count is
    // the number of those breaks plus one.
    QCOMPARE(pdfPageCount(home.path(QStringLiteral("printed.pdf"))), static_cast<int>(report.count("\n\f\r\n")) + 1);
}

void TestFrmViewReport::closingDeletesTheReportFiles()
{
    TestHome home;
    writeFile(home.path(QStringLiteral("REPORT.PRN")), kReport);
    writeFile(home.path(QStringLiteral("REPORT.SCR")), "screen copy");
    frmViewReport screen(*home.services);
    screen.show();
    // Cancel closes the viewer and removes both REPORT.PRN and REPORT.SCR.
    QTest::keyClick(control<QPushButton>(&screen, QStringLiteral("cmdCancel")), Qt::Key_Space);
    QVERIFY(!screen.isVisible());
    QVERIFY(!QFile::exists(home.path(QStringLiteral("REPORT.PRN"))));
    QVERIFY(!QFile::exists(home.path(QStringLiteral("REPORT.SCR"))));
}

void TestFrmViewReport::missingReportFileIsReported()
{
    TestHome home;
    frmViewReport screen(*home.services);
    screen.show();
    // With no REPORT.PRN, opening shows one message naming the file and leaves the text empty.
    QCOMPARE(home.messages.shown.size(), std::size_t(1));
    QVERIFY(home.messages.lastText().contains(QStringLiteral("REPORT.PRN")));
    QVERIFY(control<QPlainTextEdit>(&screen, QStringLiteral("Text1"))->toPlainText().isEmpty());
    home.messages.clear();
    QTest::mouseClick(control<QPushButton>(&screen, QStringLiteral("cmdPrintReport")), Qt::LeftButton);
    QCOMPARE(home.messages.shown.size(), std::size_t(1)); // nothing to print is said, not printed
}

// Another run writes the report file while the viewer is open.
void TestFrmViewReport::keepsToTheReportItOpenedOn()
{
    TestHome home;
    writeFile(home.path(QStringLiteral("REPORT.PRN")), kReport);
    PdfOutput output(home.path(QStringLiteral("printed.pdf")));
    output.savedFile = home.path(QStringLiteral("saved.pdf"));
    home.services->setReportOutput(output);
    frmViewReport screen(*home.services);
    screen.show();
    // The replacement has one page and different text, yet the viewer's output below still has
    // kReport's four pages and first line.
    const QByteArray other = "       NAME: Other Client\r\none page onlyZ";
    writeFile(home.path(QStringLiteral("REPORT.PRN")), other);

    QTest::keyClick(control<QPushButton>(&screen, QStringLiteral("cmdSavePdf")), Qt::Key_Space);
    QCOMPARE(pdfPageCount(home.path(QStringLiteral("saved.pdf"))), 4);
    QTest::keyClick(control<QPushButton>(&screen, QStringLiteral("cmdPrintReport")), Qt::Key_Space);
    QCOMPARE(pdfPageCount(home.path(QStringLiteral("printed.pdf"))), 4);
    QVERIFY(control<QPlainTextEdit>(&screen, QStringLiteral("Text1"))
                ->toPlainText()
                .startsWith(QStringLiteral("       NAME: Jos\u00e9")));

    // Closing then leaves the replaced file with its new contents in place, whereas in
    // closingDeletesTheReportFiles the file the viewer opened is removed.
    QTest::keyClick(control<QPushButton>(&screen, QStringLiteral("cmdCancel")), Qt::Key_Space);
    QVERIFY(!screen.isVisible());
    QFile kept(home.path(QStringLiteral("REPORT.PRN")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), other);
}

void TestFrmViewReport::aLongPageShrinksOntoOneSheet_data()
{
    QTest::addColumn<int>("lines");
    // The page size is kept as an int in the data table and cast back to QPageSize::PageSizeId
    // below.
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("sheets");
    QTest::newRow("60 lines, Letter") << 60 << int(QPageSize::Letter) << 1;
    QTest::newRow("84 lines, Letter") << 84 << int(QPageSize::Letter) << 1;
    QTest::newRow("88 lines, Letter") << 88 << int(QPageSize::Letter) << 1;
    QTest::newRow("88 lines, A4") << 88 << int(QPageSize::A4) << 1;
    QTest::newRow("150 lines: too small even at 7 points") << 150 << int(QPageSize::Letter) << 2;
}

void TestFrmViewReport::aLongPageShrinksOntoOneSheet()
{
    QFETCH(int, lines);
    QFETCH(int, pageSize);
    QFETCH(int, sheets);
    // printReportText is handed the printer directly, so a temporary folder is enough and no
    // services are needed.
    QTemporaryDir dir;
    QString page;
    // Each line is its number right-aligned in three columns, a space and 76 'x', so 80 characters
    // come before the CR LF.
    for (int n = 1; n <= lines; ++n)
        page += QStringLiteral("%1 ").arg(n, 3) + QString(76, QLatin1Char('x')) + QStringLiteral("\r\n");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("long.pdf")));
    printer.setPageSize(QPageSize(QPageSize::PageSizeId(pageSize)));
    // A short page after the long one keeps its own sheet.
    const PrintResult result = printReportText(page + QStringLiteral("\f\r\nnext page\r\n"), printer);
    QVERIFY(result.ok);
    // sheets counts only the long page's sheets; the short page after the form feed adds one more,
    // both in the returned count and in the PDF.
    QCOMPARE(result.sheets, sheets + 1);
    QCOMPARE(pdfPageCount(dir.filePath(QStringLiteral("long.pdf"))), sheets + 1);
}

QTEST_MAIN(TestFrmViewReport)
#include "TestFrmViewReport.moc"
