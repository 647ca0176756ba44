/*
 * Drives the supervisor options screen through its object-named controls and checks how its tabs,
 * report options and print choices react to each other, and what Execute Selection does on each
 * tab. Each test builds a SupervisorHome whose session, message recorder, screen opener and print
 * output reach the form through AppServices. Replies to prompts and message boxes are queued on
 * these before Execute is clicked, and what they recorded is checked afterwards. Screen wraps the
 * form and looks up its controls once, so tests that depend on the starting mode or current record
 * set them before building a Screen. Posttest cases switch the session's record file and mode, and
 * addPosttestClient also scripts the name-list screen to pick the stored pretest.
 */
#include <QCheckBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "SupervisorTestSupport.h"
#include "core/supervisor/DeleteNames.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/supervisor/ReportRun.h"
#include "gui/supervisor/frmSupervisorOptions.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

// Exact text every tab is expected to show when the database holds no clients; emptyDataIsRefused
// compares against it for all four tabs.
const QString kNoData = QStringLiteral("Cannot perform this function.\nDatabase empty.");

// The screen with the parts a test works through, found by their object names.
struct Screen
{
    // Finds each control by object name right after the form is built. The four radio buttons
    // optPrintOption0 to optPrintOption3 are pushed in order, so choices[i] is print option i.
    // Execute is menu choice 0 and Go to Main Menu is menu choice 1. Tests call ready() before
    // touching any of these pointers.
    explicit Screen(AppServices& services) : form(services)
    {
        tabs = control<QTabWidget>(&form, QStringLiteral("sstSupervisorOperations"));
        chkPostReport = control<QCheckBox>(&form, QStringLiteral("chkPostReport"));
        chkSumPage = control<QCheckBox>(&form, QStringLiteral("chkSumPage"));
        chkComparison = control<QCheckBox>(&form, QStringLiteral("chkComparison"));
        for (int i = 0; i < 4; ++i)
            choices.push_back(control<QRadioButton>(&form, QStringLiteral("optPrintOption%1").arg(i)));
        execute = menuChoice(&form, 0);
        mainMenu = menuChoice(&form, 1);
        status = msgPanel(&form);
        clientLabel = control<QLabel>(&form, QStringLiteral("lblNameDisplay"));
    }
    // True only when every looked-up control, including all four print choices, was found.
    bool ready() const
    {
        return tabs && chkPostReport && chkSumPage && chkComparison && execute && mainMenu && status && clientLabel &&
               std::all_of(choices.begin(), choices.end(), [](auto* c) { return c != nullptr; });
    }
    // A mix of enabled and disabled choices fails both this and choicesDisabled, so each check
    // asserts that all four share one state.
    bool choicesEnabled() const
    {
        return std::all_of(choices.begin(), choices.end(), [](auto* c) { return c->isEnabled(); });
    }
    bool choicesDisabled() const
    {
        return std::none_of(choices.begin(), choices.end(), [](auto* c) { return c->isEnabled(); });
    }
    // Opens the screen, runs "Execute Selection" and says whether the screen closed.
    bool executeOn(int tab)
    {
        // The form is shown before the tab changes and Execute is clicked, so the click runs on a
        // visible screen.
        form.show();
        tabs->setCurrentIndex(tab);
        execute->click();
        // A hidden form means the action ran and closed the screen. False means the screen stayed
        // open, as when posttestNeedsAReportOption is refused.
        return !form.isVisible();
    }

    // Declared first, so it is built before the constructor body looks up its children; every
    // pointer below points into this form and lives as long as the Screen.
    frmSupervisorOptions form;
    QTabWidget* tabs;
    QCheckBox* chkPostReport;
    QCheckBox* chkSumPage;
    QCheckBox* chkComparison;
    std::vector<QRadioButton*> choices;
    QPushButton* execute;
    QPushButton* mainMenu;
    QLabel* status;
    QLabel* clientLabel;
};

// Loads the posttest record file first and then sets the flow mode, so the records and the mode
// agree.
void switchToPosttest(Session& session)
{
    session.loadRecordFile(Mode::Posttest);
    session.flow.mode = Mode::Posttest;
}

// A posttest client whose pretest (ID 100) is in the pretest database.
void addPosttestClient(SupervisorHome& home, const std::string& id)
{
    // Stored before switching to posttest, while the session is still in pretest mode; the
    // TypeTest handler below then finds this client by ID 100.
    storeClient(*home.session, makeClient("PRE CLIENT", "100"));
    switchToPosttest(*home.session);
    ClientRecord post = makeClient("POST CLIENT", id);
    // TAdmin "2" with a full set of '1' responses makes the posttest client a complete entry, and
    // record 1 is made current so the report runs on it.
    post.TAdmin = "2";
    post.Responses = std::string(kItemCount, '1');
    storeClient(*home.session, post);
    home.session->records.setCurrentRecord(1);
    // The name list plays its part: the pretest of ID 100 is chosen.
    home.opener->handlers[ScreenId::TypeTest] = [](AppServices& s) {
        // The supervisor screen is expected to open the type screen only for its name list; the
        // handler then stands in for the user's pick by copying the pretest row and setting the
        // same flags the name list sets.
        QVERIFY(s.session.flow.nameListOnly);
        const auto row = s.session.database.findFirstBySSN("100");
        QVERIFY(row);
        s.session.records.pretestCopy = row->record;
        s.session.flow.pretestChosen = true;
        s.session.flow.continueFlag = true;
    };
}

} // namespace

class TestFrmSupervisorOptions : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests, so every screen gets the program's look.
    void initTestCase() { applyProgramLook(); }

    void startingStates_data()
    {
        QTest::addColumn<bool>("posttest");
        // Each row runs startingStates once, in pretest or in posttest mode.
        QTest::newRow("pretest") << false;
        QTest::newRow("posttest") << true;
    }
    // In posttest the comparison starts enabled, checked and bold, and it locks the print choices.
    // In pretest the posttest-only options are disabled and all four print choices are free. In
    // both modes print option 0 starts selected.
    void startingStates()
    {
        QFETCH(bool, posttest);
        SupervisorHome home(1);
        if (posttest)
            switchToPosttest(*home.session);
        Screen s(*home.services);
        QVERIFY(s.ready());
        QCOMPARE(s.form.windowTitle(), QStringLiteral("Supervisor Options"));
        QCOMPARE(s.chkPostReport->isEnabled(), posttest);
        QCOMPARE(s.chkComparison->isEnabled(), posttest);
        QCOMPARE(s.chkComparison->isChecked(), posttest);
        QCOMPARE(s.chkComparison->font().bold(), posttest);
        QVERIFY(!s.chkPostReport->isChecked());
        QVERIFY(!s.chkSumPage->isChecked());
        QVERIFY(s.choices[0]->isChecked());
        QVERIFY(posttest ? s.choicesDisabled() : s.choicesEnabled());
        QStringList captions;
        for (int i = 0; i < s.tabs->count(); ++i)
            captions << s.tabs->tabText(i);
        // The captions keep their & mnemonics, so the tab texts are compared exactly as set.
        QCOMPARE(captions, QStringList({QStringLiteral("&Reports"), QStringLiteral("&Verify Data"),
                                        QStringLiteral("&Delete Names"), QStringLiteral("D&atabase")}));
    }

    // Traces the two-way rule: with the comparison checked only the current client can be chosen,
    // and choosing several clients makes the comparison unavailable.
    void comparisonAndPrintChoicesSteerEachOther()
    {
        SupervisorHome home(1);
        switchToPosttest(*home.session);
        Screen s(*home.services);
        s.form.show();

        // Clearing the comparison frees the print choices and asks for the posttest report.
        s.chkComparison->click();
        QVERIFY(!s.chkComparison->font().bold());
        // Clearing the comparison must leave some report option on, so the posttest report becomes
        // checked and bold.
        QVERIFY(s.chkPostReport->isChecked());
        QVERIFY(s.chkPostReport->font().bold());
        QVERIFY(s.choicesEnabled());

        // Several clients' reports leave the comparison out.
        s.choices[2]->click();
        QVERIFY(!s.chkComparison->isEnabled());
        s.choices[1]->click();
        QVERIFY(!s.chkComparison->isEnabled());
        s.choices[0]->click();
        QVERIFY(s.chkComparison->isEnabled());

        // Checking it again locks the print choices on the current client.
        s.choices[2]->click();
        s.choices[0]->click();
        s.chkComparison->click();
        QVERIFY(s.choicesDisabled());
        QVERIFY(s.choices[0]->isChecked());
    }

    void tabsSetStatusAndClientLabel_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        // Verify and Database keep the current client's name, and Delete Names shows "All Clients"
        // because it acts on every record. The Database row expects "before" because that tab
        // leaves the status text as it was.
        QTest::newRow("verify") << 1 << "Click Execute to perform data verification."
                                << "CLIENT TWO";
        QTest::newRow("delete names") << 2 << "Click Execute to perform delete names operation."
                                      << "All Clients";
        QTest::newRow("database") << 3 << "before"
                                  << "CLIENT TWO";
    }
    void tabsSetStatusAndClientLabel()
    {
        QFETCH(int, tab);
        QFETCH(QString, status);
        QFETCH(QString, label);
        SupervisorHome home(2);
        // With two clients and record 2 current, the label starts as "CLIENT TWO".
        home.session->records.setCurrentRecord(2);
        Screen s(*home.services);
        s.form.show();
        QCOMPARE(s.clientLabel->text(), QStringLiteral("CLIENT TWO"));
        // Presets the status so the test can tell whether switching tabs wrote to it.
        s.status->setText(QStringLiteral("before"));
        s.tabs->setCurrentIndex(tab);
        QCOMPARE(s.status->text(), status);
        QCOMPARE(s.clientLabel->text(), label);

        // Back on the reports tab the remembered print choice is selected again.
        s.tabs->setCurrentIndex(0);
        // Option 2 is chosen on the reports tab, then option 0 is forced on while another tab is
        // showing. Coming back must restore option 2, so the screen's remembered choice wins over
        // the radio state.
        s.choices[2]->click();
        s.tabs->setCurrentIndex(tab);
        s.choices[0]->setChecked(true);
        s.tabs->setCurrentIndex(0);
        QVERIFY(s.choices[2]->isChecked());
        QCOMPARE(s.clientLabel->text(), QStringLiteral("CLIENT TWO"));
    }

    void focusLooks()
    {
        SupervisorHome home(1);
        Screen s(*home.services);
        // showScreen must succeed first, because the focus calls below only take effect on a
        // shown, active window.
        QVERIFY(showScreen(s.form));
        auto* panel = control<QFrame>(&s.form, QStringLiteral("pnlSupervisorOperations"));
        QVERIFY(panel);
        // The panel is highlighted only while the tab bar has focus. A focused print choice turns
        // bold and puts arrow-key help in the status, and Execute puts its own help there.
        QCOMPARE(panel->palette().color(QPalette::Window), kPlainColor);
        s.tabs->tabBar()->setFocus();
        QCOMPARE(panel->palette().color(QPalette::Window), kHighlightColor);
        s.choices[1]->setFocus();
        QCOMPARE(panel->palette().color(QPalette::Window), kPlainColor);
        QVERIFY(s.choices[1]->font().bold());
        QCOMPARE(s.status->text(), QStringLiteral("Use the arrow keys or mouse to choose print operation."));
        s.execute->setFocus();
        QVERIFY(!s.choices[1]->font().bold());
        QCOMPARE(s.status->text(), QStringLiteral("Perform the selected operation."));
    }

    // Keys as a user presses them: back from Execute into the choices, then up one.
    void theFocusedPrintChoiceIsTheOneThatRuns()
    {
        // With two clients, Execute has focus when the window becomes active. Shift+Tab lands on
        // option 3 and selects it, and Up moves both focus and selection to option 2, so the bold
        // marker follows the focused choice.
        SupervisorHome home(2);
        Screen s(*home.services);
        s.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&s.form));
        QVERIFY(s.execute->hasFocus());
        QTest::keyClick(s.execute, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(s.choices[3]->hasFocus());
        QVERIFY(s.choices[3]->isChecked());
        QTest::keyClick(s.choices[3], Qt::Key_Up);
        QVERIFY(s.choices[2]->hasFocus());
        QVERIFY(s.choices[2]->isChecked());
        QVERIFY(s.choices[2]->font().bold());
        QVERIFY(!s.choices[3]->font().bold());
        QTest::keyClick(s.choices[2], Qt::Key_Tab);
        QVERIFY(s.execute->hasFocus());
        // Queued reply for the secret code prompt that Execute asks for before a report run.
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        QTest::keyClick(s.execute, Qt::Key_Return);
        // Every client printed, not the current client's report shown.
        QCOMPARE(home.printedNames(2), home.names(2));
        QVERIFY(home.opener->opened.empty());
    }

    // Focusing a report option check box by Tab replaces Execute's help text with the check box
    // help.
    void aReportOptionWithTheFocusHasItsOwnHelp()
    {
        SupervisorHome home(1);
        Screen s(*home.services);
        s.form.show();
        QVERIFY(QTest::qWaitForWindowActive(&s.form));
        QCOMPARE(s.status->text(), QStringLiteral("Perform the selected operation."));
        s.chkSumPage->setFocus(Qt::TabFocusReason);
        QCOMPARE(s.status->text(), QStringLiteral("Press the Space bar or click to check or clear the report option."));
    }

    void emptyDataIsRefused_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("title");
        // Each tab's refusal is titled with the name of its own action.
        QTest::newRow("reports") << 0 << "Print Report";
        QTest::newRow("verify") << 1 << "Verify Data";
        QTest::newRow("delete names") << 2 << "Delete Names";
        QTest::newRow("database") << 3 << "Maintain Database";
    }
    void emptyDataIsRefused()
    {
        QFETCH(int, tab);
        QFETCH(QString, title);
        // With no clients the label reads "No Clients". Execute shows one information message,
        // closes the screen, and opens no other screen and no secret code prompt.
        SupervisorHome home;
        Screen s(*home.services);
        QCOMPARE(s.clientLabel->text(), QStringLiteral("No Clients"));
        QVERIFY(s.executeOn(tab));
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].title, title);
        QCOMPARE(home.messages.shown[0].text, kNoData);
        QCOMPARE(home.messages.shown[0].icon, MsgIcon::Information);
        QVERIFY(home.opener->opened.empty());
        QVERIFY(home.opener->inputRequests.empty());
    }

    // A cancelled entry leaves the new, uncounted entry current.
    void anUncountedCurrentEntryIsNoClient_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("title");
        QTest::newRow("report") << 0 << "Print Report";
        QTest::newRow("verify") << 1 << "Verify Data";
    }
    // Record 3 is current while only two are counted, so the label reads "No Client Selected".
    // Print Report and Verify both refuse, and the record file and count stay at 2, so no entry is
    // added.
    void anUncountedCurrentEntryIsNoClient()
    {
        QFETCH(int, tab);
        QFETCH(QString, title);
        SupervisorHome home(2);
        home.session->records.setCurrentRecord(3);
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        Screen s(*home.services);
        QCOMPARE(s.clientLabel->text(), QStringLiteral("No Client Selected"));
        QVERIFY(s.executeOn(tab));
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].title, title);
        QVERIFY(home.messages.shown[0].text.startsWith(QStringLiteral("No client is selected.")));
        QVERIFY(home.opener->opened.empty());
        QCOMPARE(fileRecords(*home.session).size(), std::size_t(2));
        QCOMPARE(home.session->records.recordCount(), 2);
    }

    void posttestNeedsAReportOption()
    {
        SupervisorHome home;
        addPosttestClient(home, "100");
        Screen s(*home.services);
        // Clicking the comparison clears it and checks the posttest report, so the second click
        // clears the last report option. Execute must then keep the screen open with a critical
        // message, before any secret code prompt.
        s.chkComparison->click();
        s.chkPostReport->click();
        QVERIFY(!s.executeOn(0));
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].title, QStringLiteral("Reports"));
        QCOMPARE(home.messages.shown[0].text,
                 QStringLiteral("At least one of the report options\nmust be checked before continuing."));
        QCOMPARE(home.messages.shown[0].icon, MsgIcon::Critical);
        QVERIFY(home.opener->inputRequests.empty());
    }

    // In pretest the posttest report and comparison are disabled and Sum Page is unchecked. The
    // run still goes ahead, so the report-option rule applies only in posttest. The queued
    // lowercase reply is also accepted.
    void pretestReportNeedsNoBox()
    {
        SupervisorHome home(2);
        home.session->records.setCurrentRecord(2);
        home.opener->inputs.push_back({QStringLiteral("k"), false});
        QString shown;
        // Captures the report text handed to the view screen so the client it names can be
        // checked.
        home.keepViewedReport(shown);
        Screen s(*home.services);
        QVERIFY(s.executeOn(0));
        QCOMPARE(home.opener->opened, std::vector<ScreenId>{ScreenId::ViewReport});
        QCOMPARE(home.opener->inputRequests.at(0).caption, QStringLiteral("Secret Code"));
        QCOMPARE(reportedName(shown, home.names(2)), QStringLiteral("CLIENT TWO"));
        QVERIFY(home.messages.shown.empty());
    }

    void cancelledSecretCodeReportsNothing()
    {
        SupervisorHome home(1);
        Screen s(*home.services);
        // No reply is queued, so the secret code prompt gets none. The run must open nothing,
        // write no report file, and still clear the EditMode set here.
        home.session->records.EditMode = true;
        QVERIFY(s.executeOn(0));
        QCOMPARE(home.opener->inputRequests.size(), std::size_t(1));
        QVERIFY(home.opener->opened.empty());
        QVERIFY(!QFile::exists(QString::fromStdString(home.session->paths.reportFile)));
        QVERIFY(!home.session->records.EditMode);
    }

    void comparisonWithAnotherId_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("Yes prints") << MsgAnswer::Yes;
        QTest::newRow("No stops") << MsgAnswer::No;
    }
    // The posttest ID 999 differs from the pretest's 100, so a Yes/No question is asked. Yes shows
    // the comparison report and keeps the box checked. No stops and clears the comparison. Either
    // way the pretest flags set by the name list are reset.
    void comparisonWithAnotherId()
    {
        QFETCH(MsgAnswer, answer);
        SupervisorHome home;
        addPosttestClient(home, "999");
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        home.messages.answers.push_back(answer);
        Screen s(*home.services);
        QVERIFY(s.executeOn(0));

        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        const ShownMessage& q = home.messages.shown[0];
        QCOMPARE(q.title, QStringLiteral("Data Error"));
        QCOMPARE(q.text, QStringLiteral("Pretest-Posttest ID Numbers do not match. Proceed anyway?"));
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        const bool yes = answer == MsgAnswer::Yes;
        QCOMPARE(home.opener->opened.back() == ScreenId::ViewReport, yes);
        QCOMPARE(s.chkComparison->isChecked(), yes);
        QVERIFY(!home.session->flow.pretestChosen);
        QVERIFY(!home.session->flow.nameListOnly);
    }

    // A pretest chosen before the screen opened skips the name list, never the ID question.
    void pretestChosenBeforehandStillHasItsIdChecked()
    {
        SupervisorHome home;
        addPosttestClient(home, "999");
        // Copies the ID 100 pretest and sets pretestChosen before the screen opens; with No
        // queued, the run must open no screen at all, not even the name list.
        home.session->records.pretestCopy = home.session->database.findFirstBySSN("100")->record;
        home.session->flow.pretestChosen = true;
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        home.messages.answers.push_back(MsgAnswer::No);
        Screen s(*home.services);
        QVERIFY(s.executeOn(0));
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].text,
                 QStringLiteral("Pretest-Posttest ID Numbers do not match. Proceed anyway?"));
        QVERIFY(home.opener->opened.empty());
        QVERIFY(!home.session->flow.pretestChosen);
    }

    // Matching IDs raise no question: the name list opens, then the report view, and the report
    // carries the posttest client's name.
    void comparisonOfTheSameIdAsksNothing()
    {
        SupervisorHome home;
        addPosttestClient(home, "100");
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        QString shown;
        home.keepViewedReport(shown);
        Screen s(*home.services);
        QVERIFY(s.executeOn(0));
        QVERIFY(home.messages.shown.empty());
        QCOMPARE(home.opener->opened, std::vector<ScreenId>({ScreenId::TypeTest, ScreenId::ViewReport}));
        QVERIFY(shown.contains(QStringLiteral("POST CLIENT")));
    }

    void printAllPrintsEveryClientInOrder()
    {
        // Three clients with record 2 current, printed with option 2. After the run the test
        // expects record 1 current, no temporary copies, no report file and unchanged records.
        // Each print job's PDF must have at least one page, and one summary message must give the
        // count.
        SupervisorHome home(3);
        home.session->records.setCurrentRecord(2);
        const auto before = fileRecords(*home.session);
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        Screen s(*home.services);
        s.form.show();
        s.choices[2]->click();
        // The progress window sits over the screen that started the run.
        QPoint progressCentre;
        // Called for each printed job; it records the centre of the visible progress dialog so its
        // position can be compared with the form's.
        home.output.onPrint = [&](int) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == kReportProgressName && w->isVisible())
                    progressCentre = w->frameGeometry().center();
        };
        QVERIFY(s.executeOn(0));

        // Within 40 pixels of Manhattan distance counts as centred over the screen.
        QVERIFY((progressCentre - s.form.frameGeometry().center()).manhattanLength() < 40);
        QCOMPARE(home.printedNames(3), home.names(3));
        QCOMPARE(home.session->records.currentRecord(), 1);
        QVERIFY(tempCopies(home).isEmpty());
        QVERIFY(!QFile::exists(home.output.reportFile));
        QCOMPARE(fileRecords(*home.session), before);
        for (const QString& job : home.output.jobFiles)
            QVERIFY(pdfPageCount(job) > 0);
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.lastText(), QStringLiteral("The reports of 3 clients were printed."));
    }

    void stoppedRunLeavesEverythingAsItWas()
    {
        SupervisorHome home(3);
        // Record 3 is current, and the progress dialog is cancelled during job 2. Only clients one
        // and two print, record 3 is current again, and the records are unchanged. The onShow hook
        // shows that the temporary copies were gone before the "stopped ... 2 of 3" message
        // appeared.
        home.session->records.setCurrentRecord(3);
        const auto before = fileRecords(*home.session);
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        Screen s(*home.services);
        bool copiesAtMessage = false;
        home.messages.onShow = [&](const ShownMessage&) { copiesAtMessage = !tempCopies(home).isEmpty(); };
        // "Stop" is pressed while the second report is being printed.
        home.output.onPrint = [&](int job) {
            if (job == 2)
                control<QProgressDialog>(&s.form, kReportProgressName)->cancel();
        };
        s.form.show();
        s.choices[2]->click();
        QVERIFY(s.executeOn(0));

        QCOMPARE(home.printedNames(3), QStringList({QStringLiteral("CLIENT ONE"), QStringLiteral("CLIENT TWO")}));
        QCOMPARE(home.session->records.currentRecord(), 3);
        QVERIFY(tempCopies(home).isEmpty());
        QCOMPARE(fileRecords(*home.session), before);
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QVERIFY(home.messages.lastText().contains(QStringLiteral("stopped")));
        QVERIFY(home.messages.lastText().contains(QStringLiteral("2 of 3")));
        QVERIFY(!copiesAtMessage);
    }

    void printerFaultNamesTheClientAndStops()
    {
        SupervisorHome home(2);
        // With no printer the run stops on the first client. One critical message names client 1
        // and says nothing was printed.
        home.output.noPrinter = true;
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        Screen s(*home.services);
        s.form.show();
        s.choices[2]->click();
        QVERIFY(s.executeOn(0));
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].icon, MsgIcon::Critical);
        QVERIFY(home.messages.lastText().contains(QStringLiteral("client 1 (CLIENT ONE)")));
        QVERIFY(home.messages.lastText().contains(QStringLiteral("Nothing was printed")));
        QVERIFY(tempCopies(home).isEmpty());
        QCOMPARE(home.session->records.currentRecord(), 1);
    }

    void missingTableStopsTheRunBeforePrinting()
    {
        SupervisorHome home(2);
        home.session->records.setCurrentRecord(2);
        // Removing this file from the home folder makes the first client's report fail before any
        // print. The message names both the client and the file, and record 2 is current again.
        QFile::remove(home.path(QStringLiteral("OLPPPB1.TXT")));
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        Screen s(*home.services);
        s.form.show();
        s.choices[2]->click();
        QVERIFY(s.executeOn(0));
        QVERIFY(home.output.reportsAtPrint.isEmpty());
        QVERIFY(home.messages.lastText().contains(QStringLiteral("client 1 (CLIENT ONE)")));
        QVERIFY(home.messages.lastText().contains(QStringLiteral("OLPPPB1.TXT")));
        QVERIFY(tempCopies(home).isEmpty());
        QCOMPARE(home.session->records.currentRecord(), 2);
    }

    void allClientsSavedInOnePdf()
    {
        // The first run prints each client separately. Its block scope destroys that Screen before
        // the second run, and the page counts of its jobs give the total that the single PDF must
        // match.
        SupervisorHome home(3);
        // Each client's report printed on its own gives the pages the PDF must hold.
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        {
            Screen s(*home.services);
            s.form.show();
            s.choices[2]->click();
            QVERIFY(s.executeOn(0));
        }
        int pages = 0;
        for (const QString& job : home.output.jobFiles)
            pages += pdfPageCount(job);

        // Option 3 saves all reports to this file. The save question is expected once and never
        // while the progress dialog is up, and the temporary copies must be gone before the final
        // message.
        home.output.savedFile = home.path(QStringLiteral("all.pdf"));
        bool copiesAtMessage = false;
        home.messages.onShow = [&](const ShownMessage&) { copiesAtMessage = !tempCopies(home).isEmpty(); };
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        Screen s(*home.services);
        s.form.show();
        s.choices[3]->click();
        QVERIFY(s.executeOn(0));
        QCOMPARE(home.output.pdfQuestions, 1);
        QVERIFY(!home.output.progressWhileAsking);
        QCOMPARE(pdfPageCount(home.output.savedFile), pages);
        QCOMPARE(home.output.jobFiles.size(), 3);
        QVERIFY(home.messages.lastText().startsWith(QStringLiteral("The reports of 3 clients were saved as ")));
        QVERIFY(!copiesAtMessage);
        QVERIFY(tempCopies(home).isEmpty());
    }

    void selectedReportsOpenTheSelectionScreen()
    {
        SupervisorHome home(2);
        home.opener->inputs.push_back({QStringLiteral("K"), false});
        Screen s(*home.services);
        s.form.show();
        // Sum Page checked with option 1 opens the selection screen. The handler reads the options
        // from the flow state, where in pretest only sumPage is on.
        s.chkSumPage->click();
        s.choices[1]->click();
        // The selection screen gets the options of this screen through the flow state.
        ReportOptions seen;
        home.opener->handlers[ScreenId::PrintSelected] = [&seen](AppServices& a) {
            seen = a.session.flow.reportOptions;
        };
        QVERIFY(s.executeOn(0));
        QCOMPARE(home.opener->opened, std::vector<ScreenId>{ScreenId::PrintSelected});
        QVERIFY(seen.sumPage && !seen.postReport && !seen.comparison);
    }

    void verifyRunsWithEditModeSet()
    {
        SupervisorHome home(1);
        bool editModeWhileOpen = false;
        // Captures EditMode while the Verify screen is open; it must be set then and cleared once
        // that screen returns.
        home.opener->handlers[ScreenId::Verify] = [&](AppServices& a) {
            editModeWhileOpen = a.session.records.EditMode;
        };
        Screen s(*home.services);
        QVERIFY(s.executeOn(1));
        QCOMPARE(home.opener->opened, std::vector<ScreenId>{ScreenId::Verify});
        QVERIFY(editModeWhileOpen);
        QVERIFY(!home.session->records.EditMode);
    }

    void deleteNamesAsksFirst_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("Yes") << MsgAnswer::Yes;
        QTest::newRow("No") << MsgAnswer::No;
    }
    // Delete Names first shows a critical warning whose default is No and which names the pretest
    // record file. No leaves every record as it was. Yes replaces every record's name with
    // kDeletedName, sets NameDeleted to "1", and ends with the completion message.
    void deleteNamesAsksFirst()
    {
        QFETCH(MsgAnswer, answer);
        SupervisorHome home(2);
        const auto before = fileRecords(*home.session);
        home.messages.answers.push_back(answer);
        Screen s(*home.services);
        QVERIFY(s.executeOn(2));
        const ShownMessage& warning = home.messages.shown.at(0);
        QCOMPARE(warning.title, QStringLiteral("WARNING!"));
        QCOMPARE(warning.icon, MsgIcon::Critical);
        QCOMPARE(warning.buttons, MsgButtons::YesNoDefaultNo);
        QVERIFY(warning.text.contains(QStringLiteral("pretest record file\n") +
                                      QString::fromStdString(home.session->records.recordFilePath()) +
                                      QStringLiteral("\n")));
        QVERIFY(warning.text.endsWith(QStringLiteral("\n\nAre you SURE you want to do this?")));
        const auto after = fileRecords(*home.session);
        if (answer == MsgAnswer::No) {
            QCOMPARE(home.messages.shown.size(), std::size_t(1));
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(home.messages.lastText(), QStringLiteral("Process complete. Press Enter to continue."));
        for (const ClientRecord& r : after) {
            QCOMPARE(QString::fromStdString(r.Name.trimmed()), QString::fromLatin1(kDeletedName));
            QCOMPARE(QString::fromStdString(r.NameDeleted.str()), QStringLiteral("1"));
        }
    }

    void databaseTabOpensMaintenance()
    {
        SupervisorHome home(1);
        Screen s(*home.services);
        // The Database tab opens only the maintenance screen.
        QVERIFY(s.executeOn(3));
        QCOMPARE(home.opener->opened, std::vector<ScreenId>{ScreenId::Maintain});
    }

    void goToMainMenuClosesAndClearsEditMode()
    {
        SupervisorHome home(1);
        Screen s(*home.services);
        s.form.show();
        home.session->records.EditMode = true;
        // Go to Main Menu hides the form, clears EditMode and opens no other screen.
        s.mainMenu->click();
        QVERIFY(!s.form.isVisible());
        QVERIFY(!home.session->records.EditMode);
        QVERIFY(home.opener->opened.empty());
    }
};

// Supplies main(), which creates the application and runs every private slot above as a test. The
// .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmSupervisorOptions)
#include "TestFrmSupervisorOptions.moc"
