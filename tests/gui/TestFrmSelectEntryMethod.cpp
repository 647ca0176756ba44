// The entry method screen: the screens each method runs, in order, with the continue
// flag cleared between them; the secret code after an on-screen test; methods whose
// screens do not exist yet.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include "GuiTestSupport.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/shell/frmSelectEntryMethod.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

using Screens = std::vector<ScreenId>;

// Every screen of the flow continues, and records whether the flag was cleared before it.
struct FlowScript
{
    // Installs one handler per screen that any entry method can open; each handler records the
    // continue flag it finds, then continues unless it is `cancelAt`. The handlers keep a pointer
    // to this script, so the script must outlive the clicks that run them.
    explicit FlowScript(TestHome& home)
    {
        for (ScreenId id : {ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::NewEntry, ScreenId::SelectLanguage,
                            ScreenId::PresentQA, ScreenId::ScanSheet})
            home.opener->handlers[id] = [this, id](AppServices& s) {
                flagOnEntry.push_back(s.session.flow.continueFlag);
                s.session.flow.continueFlag = cancelAt != id;
                // Choosing Spanish here lets a test show that the language set by the language
                // screen survives the rest of the flow.
                if (id == ScreenId::SelectLanguage)
                    s.session.flow.language = "Spanish";
                // Records scan edit mode as the scan screen sees it.
                if (id == ScreenId::ScanSheet)
                    scanEditModeSeen = s.session.records.ScanEditMode;
            };
    }
    std::vector<bool> flagOnEntry;
    ScreenId cancelAt = ScreenId::About; // none of the flow
    // Starts true, so a false reading proves that the scan handler ran and found the mode cleared.
    bool scanEditModeSeen = true;
};

} // namespace

class TestFrmSelectEntryMethod : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }

    // Four menu entries, with Cancel last; the help line starts with the on-screen method and
    // changes when focus moves down to the answer-sheet method.
    void layoutAndHelpTexts()
    {
        TestHome home;
        frmSelectEntryMethod screen(*home.services);
        QCOMPARE(screen.windowTitle(), QStringLiteral("Entry Method"));
        QCOMPARE(screen.menuRow()->count(), 4);
        QCOMPARE(menuChoice(&screen, 3)->text(), QStringLiteral("Cancel New Client Entry"));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_COMPARE(msgPanel(&screen)->text(), QStringLiteral("Onscreen Presentation. Enter client information then "
                                                               "present the test on the computer."));
        QTest::keyClick(menuChoice(&screen, 0), Qt::Key_Down);
        QCOMPARE(msgPanel(&screen)->text(), QStringLiteral("Paper-Pencil Presentation. Manually enter test information "
                                                           "from completed answer sheet."));
    }

    void answerSheetRunsItsThreeScreens()
    {
        TestHome home;
        FlowScript script(home);
        // Set beforehand, so the first screen's true reading and the later false readings show
        // that the flag is cleared between screens, not before the first.
        home.session->flow.continueFlag = true;
        frmSelectEntryMethod screen(*home.services);
        screen.show();
        menuChoice(&screen, frmSelectEntryMethod::AnswerSheet)->click();
        QCOMPARE(home.opener->opened, (Screens{ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::NewEntry}));
        // Each handler continues by setting the flag, yet the next screen finds it false, so the
        // screen itself clears it after each one.
        QCOMPARE(script.flagOnEntry, (std::vector<bool>{true, false, false}));
        QVERIFY(!screen.isVisible());
    }

    // Method 0 is the on-screen test and 1 is the answer sheet; cancelAt is stored as an int and
    // turned back into a ScreenId when fetched.
    void cancelledScreenEndsTheFlow_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<Screens>("expected");
        QTest::newRow("sheet, client info") << 1 << int(ScreenId::ClientInfo) << Screens{ScreenId::ClientInfo};
        QTest::newRow("sheet, court history")
            << 1 << int(ScreenId::CourtHistory) << Screens{ScreenId::ClientInfo, ScreenId::CourtHistory};
        QTest::newRow("on screen, court history")
            << 0 << int(ScreenId::CourtHistory) << Screens{ScreenId::ClientInfo, ScreenId::CourtHistory};
        QTest::newRow("on screen, language")
            << 0 << int(ScreenId::SelectLanguage)
            << Screens{ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::SelectLanguage};
        QTest::newRow("on screen, test aborted")
            << 0 << int(ScreenId::PresentQA)
            << Screens{ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::SelectLanguage, ScreenId::PresentQA};
    }
    void cancelledScreenEndsTheFlow()
    {
        QFETCH(int, method);
        QFETCH(int, cancelAt);
        QFETCH(Screens, expected);
        TestHome home;
        FlowScript script(home);
        script.cancelAt = ScreenId(cancelAt);
        frmSelectEntryMethod screen(*home.services);
        screen.show();
        menuChoice(&screen, method)->click();
        QCOMPARE(home.opener->opened, expected);
        // The secret code is asked for only after a finished test, so no cancelled flow ever shows
        // an input prompt.
        QVERIFY(home.opener->inputRequests.empty()); // no secret code without a finished test
        QVERIFY(!home.session->flow.continueFlag);
        QVERIFY(!screen.isVisible());
    }

    void onScreenTestEndsBehindTheSecretCode()
    {
        TestHome home;
        FlowScript script(home);
        // Three answers for the code prompt, in order: cancelled, a wrong code and an accepted
        // one.
        home.opener->inputs = {{QString(), true}, {QStringLiteral("x"), false}, {QStringLiteral("k"), false}};
        frmSelectEntryMethod screen(*home.services);
        screen.show();
        menuChoice(&screen, frmSelectEntryMethod::AdministerTest)->click();
        QCOMPARE(home.opener->opened, (Screens{ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::SelectLanguage,
                                               ScreenId::PresentQA}));
        // The language screen is opened with the flag set; the test after the message.
        QCOMPARE(script.flagOnEntry, (std::vector<bool>{false, false, true, true}));
        QCOMPARE(home.session->flow.language, std::string("Spanish"));
        QCOMPARE(home.messages.shown.front().title, QStringLiteral("On Screen Presentation"));
        QCOMPARE(home.messages.shown.front().text, QStringLiteral("The test will begin as soon as you press Enter."));
        // A cancelled prompt comes back; a wrong code is refused; the right one ends it.
        QCOMPARE(home.opener->inputRequests.size(), std::size_t(3));
        QCOMPARE(home.messages.lastText(), QStringLiteral("Incorrect Secret Code.  Please try again."));
        QCOMPARE(msgPanel(&screen)->text(), QStringLiteral("Enter secret code to continue."));
        QVERIFY(!screen.isVisible());
    }

    // A bank with a single language table, English, skips the language screen and replaces the
    // preset Spanish with English; the inner braces close the database before the screen opens it.
    void oneLanguageNeedsNoLanguageScreen()
    {
        TestHome home;
        const QString bank = home.path(QStringLiteral("OneLanguage.db"));
        {
            SQLite::Database db(bank.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE English (ID INTEGER, TestQuestion TEXT)");
            db.exec("CREATE TABLE Notes (Text TEXT)");
        }
        home.session->paths.questionBank = bank.toStdString();
        home.session->flow.language = "Spanish";
        FlowScript script(home);
        // Only one code answer is scripted, so this one must be accepted on the first try.
        home.opener->inputs = {{QStringLiteral("K"), false}};
        frmSelectEntryMethod screen(*home.services);
        screen.show();
        menuChoice(&screen, frmSelectEntryMethod::AdministerTest)->click();
        QCOMPARE(home.opener->opened, (Screens{ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::PresentQA}));
        QCOMPARE(home.session->flow.language, std::string("English"));
    }

    void scanningRunsTheScanScreen()
    {
        TestHome home;
        FlowScript script(home);
        // Set beforehand so the scan screen's false reading shows that the mode is cleared before
        // the scan screen opens.
        home.session->records.ScanEditMode = true;
        frmSelectEntryMethod screen(*home.services);
        screen.show();
        menuChoice(&screen, frmSelectEntryMethod::ScanSheet)->click();
        QCOMPARE(home.opener->opened, Screens{ScreenId::ScanSheet});
        QVERIFY(!script.scanEditModeSeen);
        QVERIFY(!screen.isVisible());
    }

    void cancelNewClientEntry()
    {
        TestHome home;
        home.session->flow.continueFlag = true;
        frmSelectEntryMethod screen(*home.services);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // Pressing Up on the first entry moves focus round to Cancel, the last one.
        QTest::keyClick(menuChoice(&screen, 0), Qt::Key_Up);
        QVERIFY(menuChoice(&screen, frmSelectEntryMethod::CancelEntry)->hasFocus());
        // Cancelling opens no screen, clears the continue flag that was set above and closes the
        // screen.
        QTest::keyClick(menuChoice(&screen, frmSelectEntryMethod::CancelEntry), Qt::Key_Return);
        QVERIFY(home.opener->opened.empty());
        QVERIFY(!home.session->flow.continueFlag);
        QVERIFY(!screen.isVisible());
    }
};

QTEST_MAIN(TestFrmSelectEntryMethod)
#include "TestFrmSelectEntryMethod.moc"
