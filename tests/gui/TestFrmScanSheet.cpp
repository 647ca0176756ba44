// The scan screen: a sheet from the scanner or an image file is read into the new
// client's entry and reviewed in client information, court history and grid entry;
// every way the scan can end leaves the entry as it was; blank sheets print.

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "SheetFiller.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/kit/SheetSource.h"
#include "gui/scan/frmScanSheet.h"
#include "sheet/Scanner.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

using Screens = std::vector<ScreenId>;

// Pages and files of the test's choosing instead of a scanner and dialogs.
class FakeSheetSource : public SheetSource
{
public:
    // Every call is counted before the error check, so a scan that ends in a scanner error still
    // counts as one acquisition; when an error is set, a copy of it is thrown and the page is
    // never returned.
    scan::RgbImage acquirePage(QWidget*) override
    {
        ++acquisitions;
        if (error)
            throw *error;
        return page;
    }
    // Hands back whatever file name the test put in imageFile, standing in for the file dialog.
    QString imageFileName(QWidget*) override { return imageFile; }
    std::unique_ptr<QPrinter> printer(QWidget*) override
    {
        // Without a PDF path set, no printer is handed out at all.
        if (pdfFile.isEmpty())
            return nullptr;
        // The printer writes a high-resolution PDF to the test's own file, so the printed sheet
        // can be read back as bytes.
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdfFile);
        return p;
    }

    // Returned by each acquisition that does not throw; the fixture fills it with the scanned
    // sheet, and some rows replace it with a blank page.
    scan::RgbImage page;
    // When set, every acquisition throws it; the rows for a missing scanner and a jammed feeder
    // set it.
    std::optional<sheet::AcquireError> error;
    QString imageFile;
    QString pdfFile;
    // Lets a test check that a scan was or was not attempted; starts at zero for each fixture.
    int acquisitions = 0;
};

// Converts a painted QImage into the RgbImage form that the scanner source returns.
scan::RgbImage pageOf(const QImage& image)
{
    return sheet::toRgbImage(image);
}

// Draws a white 850 by 1400 page, the size later checked on the saved images, with optional 7 by 7
// black squares at (40,40) near the top left and (800,40) near the top right; with neither square
// the scan is expected to fail on the anchor box, and with only the first it fails on the
// reference box.
QImage blankPage(bool anchor, bool reference)
{
    QImage image(850, 1400, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (anchor)
        painter.fillRect(40, 40, 7, 7, Qt::black);
    if (reference)
        painter.fillRect(800, 40, 7, 7, Qt::black);
    return image;
}

QPushButton* button(QWidget& screen, int index)
{
    return menuChoice(&screen, index);
}

// Each test gets a fresh home and fake source, plus a sheet filled with seeded random answers that
// the screen will read back.
struct ScanFixture
{
    ScanFixture()
    {
        // Installing the fake in the services makes the screen's pages, image file names and
        // printers come from it.
        home.services->setSheetSource(source);
        // Seed 11 gives the same values and degradation on every run; both are drawn from the same
        // generator, so swapping these two calls would change both.
        std::mt19937 rng(11);
        values = olp::test::randomValues(rng);
        const auto how = olp::test::realisticDegradation(rng);
        filled = olp::test::fillSheet(olp::test::sampleScanItems(), values.marks(), how, 11, olp::test::sheetCodes());
        source.page = pageOf(filled);
        // The next record number after those already stored, so the scan fills a brand-new entry.
        entry = home.session->records.recordCount() + 1;
        // Set before the snapshot so it is part of `before`, and the successful scan checks that
        // it survives to client information.
        home.session->records.entry(entry).TAdmin = "1";
        // A copy of the untouched entry; every failed or cancelled scan must leave the entry equal
        // to it.
        before = home.session->records.entry(entry);
    }

    // Client information, court history and grid entry each continue (or the one named
    // cancels), doing to the record what the real screens do.
    void scriptReview(ScreenId cancelAt = ScreenId::About)
    {
        auto& opener = *home.opener;
        // Captures the entry and the edit-mode flags as client information receives them; when
        // cancelled, it clears the flag and returns before touching the record.
        opener.handlers[ScreenId::ClientInfo] = [this, cancelAt](AppServices& s) {
            seenAtClientInfo = s.session.records.entry(entry);
            scanEditModeSeen = s.session.records.ScanEditMode && !s.session.records.EditMode;
            if (cancelAt == ScreenId::ClientInfo) {
                s.session.flow.continueFlag = false;
                return;
            }
            // Overwrites the responses with 147 zeros; the grid-entry check then shows that the
            // scanned answers, not these zeros, are what reach the grid.
            s.session.records.entry(entry).Responses = std::string(147, '0');
            s.session.records.setCurrentRecord(entry);
            s.session.flow.continueFlag = true;
        };
        opener.handlers[ScreenId::CourtHistory] = [cancelAt](AppServices& s) {
            s.session.flow.continueFlag = cancelAt != ScreenId::CourtHistory;
        };
        // Records the responses that grid entry sees; on continue, committing the new record is
        // what makes the record count reach `entry` afterwards.
        opener.handlers[ScreenId::NewEntry] = [this, cancelAt](AppServices& s) {
            responsesAtGrid = s.session.records.current().Responses.str();
            if (cancelAt == ScreenId::NewEntry) {
                s.session.flow.continueFlag = false;
                return;
            }
            s.session.records.CommitNewRecord();
            s.session.flow.continueFlag = true;
        };
    }

    TestHome home;
    FakeSheetSource source;
    olp::test::SheetValues values;
    QImage filled;
    int entry = 0;
    ClientRecord before;
    ClientRecord seenAtClientInfo;
    bool scanEditModeSeen = false;
    std::string responsesAtGrid;
};

} // namespace

class TestFrmScanSheet : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all the tests, so every screen uses the program's look.
    void initTestCase() { applyProgramLook(); }

    // Checks the four buttons in menu order and that the help line follows focus; QTRY waits
    // because the first help text may appear only after the window is shown.
    void layoutAndHelpTexts()
    {
        ScanFixture f;
        frmScanSheet screen(*f.home.services);
        QCOMPARE(screen.windowTitle(), QStringLiteral("Scan Answer Sheet"));
        QCOMPARE(button(screen, 0)->text(), QStringLiteral("Scan with Scanner"));
        QCOMPARE(button(screen, 1)->text(), QStringLiteral("Read Image File"));
        QCOMPARE(button(screen, 2)->text(), QStringLiteral("Print Blank Answer Sheet"));
        QCOMPARE(button(screen, 3)->text(), QStringLiteral("Cancel"));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        auto* status = msgPanel(&screen);
        // Pressing Down on the first button moves focus to the second, which replaces the help
        // text.
        QTRY_VERIFY(status->text().startsWith(QStringLiteral("Scan the completed answer sheet now")));
        QTest::keyClick(button(screen, 0), Qt::Key_Down);
        QVERIFY(status->text().startsWith(QStringLiteral("Read a completed answer sheet scanned before")));
    }

    // The whole successful scan runs synchronously inside the click, with scripted review screens,
    // so everything can be checked right after it.
    void scannedValuesAreReviewedThenSaved()
    {
        ScanFixture f;
        f.scriptReview();
        // One name answer, not cancelled, for the client-name prompt.
        f.home.opener->inputs = {{QStringLiteral("Ann Able"), false}};
        frmScanSheet screen(*f.home.services);
        screen.show();
        button(screen, frmScanSheet::ScanWithScanner)->click();

        // The first and only input request is the client-name prompt, limited to 25 characters and
        // shown in clear.
        const auto& request = f.home.opener->inputRequests.at(0);
        QCOMPARE(request.caption, QStringLiteral("Client Name Input"));
        QCOMPARE(request.helpMessage, QStringLiteral("Enter the name of client to be scanned."));
        QCOMPARE(request.inputLength, 25);
        QVERIFY(!request.passwordInput);
        // Exactly one message is shown: the OK/Cancel prompt to insert the sheet, which quotes the
        // name just typed.
        QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
        QCOMPARE(f.home.messages.shown[0].title, QStringLiteral("PLW Test Scan"));
        QCOMPARE(f.home.messages.shown[0].text,
                 QStringLiteral("Insert answer sheet for Ann Able\n(face down, top first) into scanner."));
        QVERIFY(f.home.messages.shown[0].buttons == MsgButtons::OkCancel);

        QCOMPARE(f.home.opener->opened, (Screens{ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::NewEntry}));
        QVERIFY(f.scanEditModeSeen);
        const ClientRecord& seen = f.seenAtClientInfo;
        QCOMPARE(seen.Name.trimmed(), std::string("Ann Able"));
        // Each field read from the sheet must match the seeded values; the four code fields are
        // joined and compared as one string, and so are the five arrest counts.
        QCOMPARE(seen.SSN.str(), f.values.id());
        QCOMPARE(seen.Age.trimmed(), f.values.age);
        QCOMPARE(seen.Gender.str() + seen.Race.str() + seen.Education.str() + seen.Marital.str(), f.values.codes);
        QCOMPARE(seen.FirstConviction.str(), f.values.firstConviction);
        QCOMPARE(seen.TotalArrests.trimmed() + seen.DomesticArrests.trimmed() + seen.AlcoholArrests.trimmed() +
                     seen.DrugArrests.trimmed() + seen.AssaultArrests.trimmed(),
                 f.values.arrests);
        QCOMPARE(seen.TAdmin.str(), std::string("1"));
        QCOMPARE(f.responsesAtGrid, f.values.responses);

        // After a successful scan the continue flag stays set, scan edit mode is off, the
        // committed record raises the count to `entry`, and the dialog closes accepted.
        QVERIFY(f.home.session->flow.continueFlag);
        QVERIFY(!f.home.session->records.ScanEditMode);
        QCOMPARE(f.home.session->records.recordCount(), f.entry);
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        // The page as acquired and as prepared; the question bank is not written.
        for (const char* name : {"raw.bmp", "scan.bmp"}) {
            const QImage image(f.home.path(QLatin1String(name)));
            QCOMPARE(image.size(), QSize(850, 1400));
        }
        // The scan items re-read from the question bank must still have the positions they were
        // set up with.
        const auto items = scan::readScanItems(f.home.session->paths.questionBank);
        const auto asSetUp = olp::test::sampleScanItems();
        for (std::size_t i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i].x, asSetUp[i].x);
            QCOMPARE(items[i].Y, asSetUp[i].Y);
        }
        // SQLite keeps a journal file beside the database only while a write transaction is open,
        // so its absence shows that no write was left pending.
        QVERIFY(!QFile::exists(QString::fromStdString(f.home.session->paths.questionBank + "-journal")));
    }

    // An empty title skips the message check, and an empty message checks only the title; `opened`
    // lists the review screens reached before the end.
    void everyEndOfTheScanLeavesTheEntryAlone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Screens>("opened");
        QTest::newRow("name cancelled") << "name"
                                        << ""
                                        << "" << Screens{};
        QTest::newRow("sheet prompt cancelled") << "prompt"
                                                << "PLW Test Scan"
                                                << "" << Screens{};
        // The error's code, name and detail must appear in the message exactly as given to
        // AcquireError.
        QTest::newRow("no scanner") << "noscanner"
                                    << "Twain Error"
                                    << "Error '20082, Twain no Data Source.\nNo scanner was found." << Screens{};
        QTest::newRow("jammed") << "jammed"
                                << "Twain Error"
                                << "Error '6, Document feeder jammed." << Screens{};
        QTest::newRow("blank page") << "blank"
                                    << "Scan Error"
                                    << "Anchor Box not found\nAborting scan." << Screens{};
        QTest::newRow("no reference box") << "anchoronly"
                                          << "Scan Error"
                                          << "Reference Box not found\nAborting scan." << Screens{};
        QTest::newRow("client information cancelled") << "clientinfo"
                                                      << ""
                                                      << "" << Screens{ScreenId::ClientInfo};
        QTest::newRow("court history cancelled") << "court"
                                                 << ""
                                                 << "" << Screens{ScreenId::ClientInfo, ScreenId::CourtHistory};
        QTest::newRow("grid entry cancelled")
            << "grid"
            << ""
            << "" << Screens{ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::NewEntry};
    }
    void everyEndOfTheScanLeavesTheEntryAlone()
    {
        QFETCH(QString, how);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(Screens, opened);
        ScanFixture f;
        // Only the three review-screen rows name a screen to cancel at; About is none of them, so
        // every other row lets the review continue.
        f.scriptReview(how == QStringLiteral("clientinfo") ? ScreenId::ClientInfo
                       : how == QStringLiteral("court")    ? ScreenId::CourtHistory
                       : how == QStringLiteral("grid")     ? ScreenId::NewEntry
                                                           : ScreenId::About);
        // The second member is true only in the "name" row, which cancels the name prompt.
        f.home.opener->inputs = {{QStringLiteral("Bo Baker"), how == QStringLiteral("name")}};
        // Answering Cancel to the insert-sheet prompt ends the scan before the scanner is used.
        if (how == QStringLiteral("prompt"))
            f.home.messages.answers = {MsgAnswer::Cancel};
        if (how == QStringLiteral("noscanner"))
            f.source.error = sheet::AcquireError(20082, "Twain no Data Source", "No scanner was found.");
        if (how == QStringLiteral("jammed"))
            f.source.error = sheet::AcquireError(6, "Document feeder jammed");
        if (how == QStringLiteral("blank"))
            f.source.page = pageOf(blankPage(false, false));
        if (how == QStringLiteral("anchoronly"))
            f.source.page = pageOf(blankPage(true, false));
        const int countBefore = f.home.session->records.recordCount();

        frmScanSheet screen(*f.home.services);
        screen.show();
        button(screen, frmScanSheet::ScanWithScanner)->click();

        QCOMPARE(f.home.opener->opened, opened);
        // The last message shown is the one checked; its Critical icon is checked only in rows
        // that give the message text.
        if (!title.isEmpty()) {
            QCOMPARE(f.home.messages.shown.back().title, title);
            if (!message.isEmpty()) {
                QCOMPARE(f.home.messages.shown.back().text, message);
                QVERIFY(f.home.messages.shown.back().icon == MsgIcon::Critical);
            }
        }
        // Cancelling the name or the sheet prompt happens before any page is taken; every other
        // row acquires exactly once, including those cancelled during review.
        QCOMPARE(f.source.acquisitions, how == QStringLiteral("name") || how == QStringLiteral("prompt") ? 0 : 1);
        QVERIFY(!f.home.session->flow.continueFlag);
        QVERIFY(!f.home.session->records.ScanEditMode);
        QCOMPARE(f.home.session->records.recordCount(), countBefore);
        // In the court-history and grid rows, the client-information handler has already written
        // 147 zeros into the entry, so this comparison shows that the screen puts the entry back.
        QVERIFY(f.home.session->records.entry(f.entry) == f.before);
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.result(), int(QDialog::Rejected));
    }

    void readsASheetFromAnImageFile()
    {
        ScanFixture f;
        f.scriptReview();
        const QString file = f.home.path(QStringLiteral("sheet.jpg"));
        // Saved as a JPEG at quality 90, so the sheet must still be read correctly after lossy
        // compression.
        QVERIFY(f.filled.save(file, "JPEG", 90));
        f.source.imageFile = file;
        f.home.opener->inputs = {{QStringLiteral("Cy Cole"), false}};
        frmScanSheet screen(*f.home.services);
        screen.show();
        button(screen, frmScanSheet::ReadImageFile)->click();
        // The file route shows no insert-sheet prompt and never calls acquirePage.
        QVERIFY(f.home.messages.shown.empty()); // no scanner prompt for a file
        QCOMPARE(f.source.acquisitions, 0);
        QCOMPARE(f.seenAtClientInfo.SSN.str(), f.values.id());
        QCOMPARE(f.responsesAtGrid, f.values.responses);
        QVERIFY(f.home.session->flow.continueFlag);
    }

    void refusesAnImageFileThatIsNoSheet()
    {
        ScanFixture f;
        f.scriptReview();
        // A file with a picture's extension but text inside must be refused with one "Image File"
        // message, before any review screen opens and without changing the entry.
        QFile notes(f.home.path(QStringLiteral("notes.png")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        notes.close();
        f.source.imageFile = notes.fileName();
        f.home.opener->inputs = {{QStringLiteral("Di Dunn"), false}};
        frmScanSheet screen(*f.home.services);
        screen.show();
        button(screen, frmScanSheet::ReadImageFile)->click();
        QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
        QCOMPARE(f.home.messages.shown[0].title, QStringLiteral("Image File"));
        QVERIFY(f.home.messages.shown[0].text.contains(QStringLiteral("is not a picture the program can read")));
        QVERIFY(f.home.opener->opened.empty());
        QVERIFY(f.home.session->records.entry(f.entry) == f.before);
    }

    void printsTheBlankSheetAndStaysOpen()
    {
        ScanFixture f;
        // Setting a PDF path makes the fake return a PDF printer, so printing writes this file
        // instead of going to paper.
        f.source.pdfFile = f.home.path(QStringLiteral("blank.pdf"));
        frmScanSheet screen(*f.home.services);
        screen.show();
        button(screen, frmScanSheet::PrintBlankSheet)->click();
        QVERIFY(f.home.messages.shown.empty());
        QFile pdf(f.source.pdfFile);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        // At 72 points to the inch, a 612 by 1008 media box is an 8.5 by 14 inch page.
        QVERIFY(bytes.contains("/MediaBox [0 0 612.000000 1008.000000]"));
        // Printing leaves the screen open and opens no other screen.
        QVERIFY(screen.isVisible());
        QVERIFY(f.home.opener->opened.empty());
    }
};

QTEST_MAIN(TestFrmScanSheet)
#include "TestFrmScanSheet.moc"
