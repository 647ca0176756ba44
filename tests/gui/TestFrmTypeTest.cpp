// The test type screen: pretest, posttest with the choice of a pretest client and its
// carried score, cancel, the name-list-only mode and the refusals.

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "SampleClients.h"
#include "core/records/RecordFile.h"
#include "core/scoring/ScaleScoring.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/shell/frmTypeTest.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

// Builds a complete pretest record in which all 147 responses are the same answer character, so
// two records built with different characters can score differently.
ClientRecord pretest(const std::string& name, const std::string& id, char answer)
{
    return olp::test::clientRecord({.name = name,
                                    .id = id,
                                    .age = "30",
                                    .codes = "1121",
                                    .testDate = "01/02/2024",
                                    .tadmin = "1",
                                    .responses = std::string(147, answer),
                                    .nameDeleted = "0"});
}

// Truthfulness raw points of a pretest through the report driver's own scoring steps.
int truthfulnessOf(const ClientRecord& record, const std::string& programFolder)
{
    // Scores the record the way the report driver does: it loads the tables from the program
    // folder, puts the record alone in a store as entry 1, makes it current, and reads the pretest
    // truthfulness raw points.
    const ScoringTables tables = LoadScoringTables(programFolder);
    RecordStore store;
    store.entry(1) = record;
    store.setCurrentRecord(1);
    ScoringState state;
    scoreCurrentRecord(state, tables, store);
    return state.rawPoints[Scale::Truthfulness][Administration::Pretest];
}

// Writes count records numbered from 1, named "Client i" with ID "IDi" and the given TAdmin, so a
// test can start from a record file of known size.
void writeRecords(const std::string& path, int count, const char* tadmin)
{
    RecordFile file(path);
    for (int i = 1; i <= count; ++i) {
        ClientRecord r = pretest("Client " + std::to_string(i), "ID" + std::to_string(i), '1');
        r.TAdmin = tadmin;
        file.writeRecord(i, r);
    }
}

} // namespace

class TestFrmTypeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }

    // Three pretest records are loaded while in posttest mode. Pressing Enter on Pre-Test switches
    // to the pretest file and mode, keeps the count at 3, marks the new entry 4 with TAdmin "1",
    // sets the continue flag, and closes the dialog as accepted. QTRY_VERIFY waits until the
    // Pre-Test button actually has focus.
    void preTestLoadsThePretestFileAndMarksTheNewEntry()
    {
        TestHome home;
        writeRecords(home.session->paths.pretestFile, 3, "1");
        home.session->loadRecordFile(Mode::Posttest);
        frmTypeTest screen(*home.services);
        QCOMPARE(screen.windowTitle(), QStringLiteral("Type of Test"));
        QCOMPARE(msgPanel(&screen)->text(),
                 QStringLiteral("Use up or down arrow keys or mouse to select the type of test to "
                                "enter. Select Cancel to quit and return to the main menu."));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_VERIFY(menuChoice(control(&screen, QStringLiteral("fraTypeTest")), frmTypeTest::PreTest)->hasFocus());
        QTest::keyClick(menuChoice(control(&screen, QStringLiteral("fraTypeTest")), frmTypeTest::PreTest),
                        Qt::Key_Return);

        QCOMPARE(home.session->flow.mode, Mode::Pretest);
        QCOMPARE(home.session->records.recordCount(), 3);
        QCOMPARE(home.session->records.entry(4).TAdmin.str(), std::string("1"));
        QVERIFY(home.session->flow.continueFlag);
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(!screen.isVisible());
    }

    // The type frame's height must equal its size hint, so the frame is exactly as tall as its
    // contents.
    void theTypeFrameHasNoEmptySpace()
    {
        TestHome home;
        frmTypeTest screen(*home.services);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // The caption sits right above the buttons; the window is as tall as its contents.
        QCOMPARE(control(&screen, QStringLiteral("fraTypeTest"))->height(),
                 control(&screen, QStringLiteral("fraTypeTest"))->sizeHint().height());
    }

    void cancelLeavesTheCountAndMarksTheEntry_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelLeavesTheCountAndMarksTheEntry()
    {
        QFETCH(bool, byEscape);
        TestHome home;
        writeRecords(home.session->paths.pretestFile, 2, "1");
        home.session->loadRecordFile(Mode::Pretest);
        // Set beforehand so that clearing it by cancelling can be seen.
        home.session->flow.continueFlag = true;
        frmTypeTest screen(*home.services);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // Both ways of cancelling must leave the count at 2 and mark the new entry 3 with TAdmin
        // "0".
        if (byEscape)
            screen.reject();
        else
            menuChoice(control(&screen, QStringLiteral("fraTypeTest")), frmTypeTest::CancelType)->click();
        QCOMPARE(home.session->records.recordCount(), 2);
        QCOMPARE(home.session->records.entry(3).TAdmin.str(), std::string("0"));
        QVERIFY(!home.session->flow.continueFlag);
        QVERIFY(!screen.isVisible());
    }

    // With no pretests in the database, Post-Test shows an information message but still sets the
    // mode to posttest. The dialog stays open on the type frame rather than the name list.
    void postTestRefusedWithAnEmptyPretestDatabase()
    {
        TestHome home;
        frmTypeTest screen(*home.services);
        screen.show();
        menuChoice(control(&screen, QStringLiteral("fraTypeTest")), frmTypeTest::PostTest)->click();
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].title, QStringLiteral("Pretest Database"));
        QCOMPARE(home.messages.shown[0].text, QStringLiteral("Database empty.\nCannot perform this function."));
        QCOMPARE(home.messages.shown[0].icon, MsgIcon::Information);
        QVERIFY(!home.session->flow.continueFlag);
        QCOMPARE(home.session->flow.mode, Mode::Posttest);
        // The type frame stays for another choice.
        QVERIFY(screen.isVisible());
        QVERIFY(!screen.isShowingNames());
    }

    void choosingAPretestClientFillsTheCopyAndTheCarriedScore()
    {
        TestHome home;
        const ClientRecord first = pretest("First Client", "111-22-3333", '1');
        // The second client answers '2' throughout so that its truthfulness score differs from the
        // first; otherwise the carried-score check could not tell which client was chosen.
        const ClientRecord second = pretest("Second-Client", "444-55-6666", '2');
        home.session->database.addRow(first);
        home.session->database.addRow(second);
        writeRecords(home.session->paths.posttestFile, 2, "2");
        const int expected = truthfulnessOf(second, home.home());
        QVERIFY(expected != truthfulnessOf(first, home.home())); // the two must tell apart

        frmTypeTest screen(*home.services);
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        menuChoice(control(&screen, QStringLiteral("fraTypeTest")), frmTypeTest::PostTest)->click();
        QVERIFY(screen.isShowingNames());
        QCOMPARE(screen.windowTitle(), QStringLiteral("Select Pretest Name"));
        QCOMPARE(home.session->flow.mode, Mode::Posttest);
        QListWidget* list = control<QListWidget>(&screen, QStringLiteral("lstPretestNames"));
        QCOMPARE(list->count(), 2);
        // Each row is the 1-based index, a dash, the ID, a space, then the name padded to 25
        // characters, as in "1-111-22-3333 First Client" followed by padding.
        QCOMPARE(list->item(0)->text(),
                 QStringLiteral("1-111-22-3333 ") + QStringLiteral("First Client").leftJustified(25));
        QCOMPARE(list->item(1)->text(),
                 QStringLiteral("2-444-55-6666 ") + QStringLiteral("Second-Client").leftJustified(25));
        QVERIFY(!menuChoice(control(&screen, QStringLiteral("fraPretestNames")), frmTypeTest::NameOk)->isEnabled());
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(msgPanel(&screen)->text(), QStringLiteral("Use up or down arrow keys or mouse to select client."));

        // Two Down presses end on the second row. Selecting it copies the pretest record and
        // writes its score into the new entry 3, and OK is enabled only from then on.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        ClientRecord stored = second; // the table keeps no NameDeleted
        stored.NameDeleted = "";
        QCOMPARE(home.session->records.pretestCopy.toBytes(), stored.toBytes());
        // The carried score holds two characters: the score with a trailing space, cut to two. For
        // example, 7 becomes "7 " and 15 becomes "15".
        QCOMPARE(home.session->records.entry(3).CarriedScore.str(), (std::to_string(expected) + " ").substr(0, 2));
        QVERIFY(menuChoice(control(&screen, QStringLiteral("fraPretestNames")), frmTypeTest::NameOk)->isEnabled());
        QCOMPARE(msgPanel(&screen)->text(),
                 QStringLiteral("Click OK or press Enter to select this client for Posttest "
                                "entry. Select Cancel to quit and return to the main menu."));

        // Enter on the list moves focus to OK, and Enter on OK accepts. The record count stays 2
        // and no message is shown.
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(menuChoice(control(&screen, QStringLiteral("fraPretestNames")), frmTypeTest::NameOk)->hasFocus());
        QTest::keyClick(menuChoice(control(&screen, QStringLiteral("fraPretestNames")), frmTypeTest::NameOk),
                        Qt::Key_Return);
        QVERIFY(home.session->flow.continueFlag);
        QVERIFY(home.session->flow.pretestChosen);
        QCOMPARE(home.session->records.recordCount(), 2);
        QVERIFY(home.messages.shown.empty());
    }

    void cancelOnTheNameList()
    {
        TestHome home;
        home.session->database.addRow(pretest("Only Client", "9", '1'));
        // Set beforehand so the test can see that Cancel on the name list clears it, along with
        // the continue flag, and closes the screen.
        home.session->flow.pretestChosen = true;
        frmTypeTest screen(*home.services);
        screen.show();
        menuChoice(control(&screen, QStringLiteral("fraTypeTest")), frmTypeTest::PostTest)->click();
        control<QListWidget>(&screen, QStringLiteral("lstPretestNames"))
            ->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        menuChoice(control(&screen, QStringLiteral("fraPretestNames")), frmTypeTest::CancelName)->click();
        QVERIFY(!home.session->flow.continueFlag);
        QVERIFY(!home.session->flow.pretestChosen);
        QCOMPARE(home.session->records.entry(1).TAdmin.str(), std::string(" ")); // only the type frame marks "0"
        QVERIFY(!screen.isVisible());
    }

    void nameListOnlyOpensOnTheList()
    {
        TestHome home;
        home.session->database.addRow(pretest("Listed Client", "77", '1'));
        // In name-list-only mode the dialog opens straight on the list, the mode stays pretest,
        // and OK copies the chosen pretest and sets both flags.
        home.session->flow.nameListOnly = true;
        frmTypeTest screen(*home.services);
        screen.show();
        QVERIFY(screen.isShowingNames());
        QCOMPARE(screen.windowTitle(), QStringLiteral("Select Pretest Name"));
        QCOMPARE(control<QListWidget>(&screen, QStringLiteral("lstPretestNames"))->count(), 1);
        QCOMPARE(home.session->flow.mode, Mode::Pretest);
        control<QListWidget>(&screen, QStringLiteral("lstPretestNames"))
            ->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        menuChoice(control(&screen, QStringLiteral("fraPretestNames")), frmTypeTest::NameOk)->click();
        QVERIFY(home.session->flow.continueFlag);
        QVERIFY(home.session->flow.pretestChosen);
        QCOMPARE(home.session->records.pretestCopy.Name.trimmed(), std::string("Listed Client"));
    }

    void fullRecordFileRefusesTheNewClient()
    {
        TestHome home;
        // A file already holding 51 records makes Pre-Test refuse the new client. The message
        // mentions 51, the count stays 51 and the screen closes.
        writeRecords(home.session->paths.pretestFile, 51, "1");
        home.session->loadRecordFile(Mode::Posttest);
        frmTypeTest screen(*home.services);
        screen.show();
        menuChoice(control(&screen, QStringLiteral("fraTypeTest")), frmTypeTest::PreTest)->click();
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QVERIFY(home.messages.shown[0].text.contains(QStringLiteral("51")));
        QVERIFY(!home.session->flow.continueFlag);
        QCOMPARE(home.session->records.recordCount(), 51);
        QVERIFY(!screen.isVisible());
    }

    void aPretestThatCannotBeScoredIsStillChosen()
    {
        TestHome home;
        home.session->database.addRow(pretest("Client", "5", '1'));
        // With this file gone the chosen pretest cannot be scored. Choosing it still fills in the
        // selection, shows one warning naming the file, blanks the carried score to two spaces,
        // and leaves OK enabled.
        QVERIFY(QFile::remove(home.path(QStringLiteral("OLPPPB1.TXT"))));
        frmTypeTest screen(*home.services);
        screen.show();
        menuChoice(control(&screen, QStringLiteral("fraTypeTest")), frmTypeTest::PostTest)->click();
        // A non-blank score is planted first so that blanking it by the selection can be seen.
        home.session->records.entry(1).CarriedScore = "12";
        control<QListWidget>(&screen, QStringLiteral("lstPretestNames"))
            ->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].icon, MsgIcon::Warning);
        QVERIFY(home.messages.shown[0].text.contains(QStringLiteral("OLPPPB1.TXT")));
        QCOMPARE(home.session->records.entry(1).CarriedScore.str(), std::string("  "));
        QVERIFY(menuChoice(control(&screen, QStringLiteral("fraPretestNames")), frmTypeTest::NameOk)->isEnabled());
    }
};

QTEST_MAIN(TestFrmTypeTest)
#include "TestFrmTypeTest.moc"
