// The main menu: command states, client list, flows through the opener, mode switch,
// options, error handling and exit.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "GuiTestSupport.h"
#include "core/Error.h"
#include "core/records/RecordFile.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/shell/frmAbout.h"
#include "gui/shell/frmMainMenu.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

ClientRecord client(const std::string& name, const char* tadmin = "1")
{
    ClientRecord r;
    r.Name = name;
    r.SSN = "123-45-" + std::to_string(name.size());
    r.TAdmin = tadmin;
    r.NameDeleted = "0";
    r.Responses = std::string(147, '1');
    return r;
}

void writeClients(const std::string& path, const std::vector<std::string>& names, const char* tadmin = "1")
{
    RecordFile file(path);
    for (std::size_t i = 0; i < names.size(); ++i)
        file.writeRecord(static_cast<int>(i) + 1, client(names[i], tadmin));
}

std::vector<std::string> numberedNames(int count)
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back("Client " + std::to_string(i));
    return names;
}

struct MenuFixture
{
    explicit MenuFixture(const std::vector<std::string>& pretestNames = {})
    {
        writeClients(home.session->paths.pretestFile, pretestNames);
        home.session->loadRecordFile(Mode::Pretest);
        menu = std::make_unique<frmMainMenu>(*home.services);
        menu->setNumLockSetter([this](bool on) { numLockSent.push_back(on); });
        menu->show();
        menu->activate();
    }
    QPushButton* button(int i) const { return menuChoice(menu.get(), i); }
    QStringList listTexts() const
    {
        QStringList texts;
        for (int i = 0; i < control<QListWidget>(menu.get(), QStringLiteral("lbNameDisplay"))->count(); ++i)
            texts << control<QListWidget>(menu.get(), QStringLiteral("lbNameDisplay"))->item(i)->text();
        return texts;
    }

    TestHome home;
    std::unique_ptr<frmMainMenu> menu;
    std::vector<bool> numLockSent;
};

} // namespace

class TestFrmMainMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }

    // With no names written, the list is empty, no record is current and Edit stays off while Add
    // stays on. The session starts in Pretest mode, so the switch button offers Posttest.
    void emptyRecordFile()
    {
        MenuFixture f;
        QCOMPARE(f.menu->windowTitle(), QStringLiteral("OLP Pre-Post Inventory"));
        QCOMPARE(control<QListWidget>(f.menu.get(), QStringLiteral("lbNameDisplay"))->count(), 0);
        QCOMPARE(f.home.session->records.currentRecord(), 0);
        QVERIFY(!f.button(frmMainMenu::EditCurrentClient)->isEnabled());
        QVERIFY(f.button(frmMainMenu::AddNewClient)->isEnabled());
        QCOMPARE(f.button(frmMainMenu::SwitchMode)->text(), QStringLiteral("Switch to Posttest"));

        // Focus into the empty list goes on to "Add New Client".
        QVERIFY(QTest::qWaitForWindowActive(f.menu.get()));
        // Focus changes arrive through events, so the move on to Add is awaited with QTRY rather
        // than checked at once.
        control<QListWidget>(f.menu.get(), QStringLiteral("lbNameDisplay"))->setFocus();
        QTRY_VERIFY(f.button(frmMainMenu::AddNewClient)->hasFocus());
        QVERIFY(!f.button(frmMainMenu::EditCurrentClient)->isEnabled());
        QCOMPARE(msgPanel(f.menu.get())->text(),
                 QStringLiteral("Enter a new client. Test client on computer or enter data from answer sheet."));
    }

    // With 51 clients, Add is off while the list still shows every row. With 50, Add is on, so the
    // limit falls between the two counts.
    void fullRecordFileDisablesAdd()
    {
        MenuFixture f(numberedNames(51));
        QCOMPARE(control<QListWidget>(f.menu.get(), QStringLiteral("lbNameDisplay"))->count(), 51);
        // Rows read as the record number, a dash and the name padded to 25 characters. For
        // example, "Client 1" is 8 characters and gets 17 trailing blanks.
        QCOMPARE(f.listTexts().first(), QStringLiteral("1-") + QStringLiteral("Client 1").leftJustified(25));
        QCOMPARE(f.listTexts().last(), QStringLiteral("51-") + QStringLiteral("Client 51").leftJustified(25));
        QVERIFY(!f.button(frmMainMenu::AddNewClient)->isEnabled());
        QVERIFY(!f.button(frmMainMenu::EditCurrentClient)->isEnabled());

        // 50 clients leave room for one more.
        MenuFixture g(numberedNames(50));
        QVERIFY(g.button(frmMainMenu::AddNewClient)->isEnabled());
    }

    // The dashes in row 11's name must not disturb the dash that follows the record number. The
    // list row is 0-based and the record is 1-based, so row 11 selects record 12.
    void selectingAnEntryWithADashInTheName()
    {
        std::vector<std::string> names = numberedNames(13);
        names[11] = "Anne-Marie Smith-Jones";
        MenuFixture f(names);
        QVERIFY(QTest::qWaitForWindowActive(f.menu.get()));
        QListWidget* list = control<QListWidget>(f.menu.get(), QStringLiteral("lbNameDisplay"));
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(msgPanel(f.menu.get())->text(),
                 QStringLiteral("Use up or down arrow keys or mouse to select client."));
        QCOMPARE(control<CaptionPanel>(f.menu.get(), QStringLiteral("fraClient"))->palette().color(QPalette::Window),
                 kHighlightColor);

        list->setCurrentRow(11, QItemSelectionModel::ClearAndSelect);
        QCOMPARE(list->item(11)->text(),
                 QStringLiteral("12-") + QStringLiteral("Anne-Marie Smith-Jones").leftJustified(25));
        QCOMPARE(f.home.session->records.currentRecord(), 12);
        QVERIFY(f.button(frmMainMenu::EditCurrentClient)->isEnabled());

        // Arrow keys select too; the first Down picks the entry under the cursor.
        list->clearSelection();
        // NoUpdate moves the current row to 0 without selecting it, so nothing is chosen until a
        // key is pressed.
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(f.home.session->records.currentRecord(), 1);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(f.home.session->records.currentRecord(), 2);

        // Leaving the list turns its frame blue and clears the status line.
        f.button(frmMainMenu::AddNewClient)->setFocus();
        // The frame colour changes on the focus-out event, so the check is retried until the event
        // has been handled.
        QTRY_COMPARE(
            control<CaptionPanel>(f.menu.get(), QStringLiteral("fraClient"))->palette().color(QPalette::Window),
            kPlainColor);
    }

    // Each Return on the focused switch button flips the mode and reloads the list from the other
    // record file. The caption, status line and help text all change to name the opposite mode.
    void switchModeAndBack()
    {
        MenuFixture f({"Pre One", "Pre Two"});
        // The posttest file is written after the fixture has loaded the pretest one. It is read
        // only when the mode switches, and its client carries TAdmin "2".
        writeClients(f.home.session->paths.posttestFile, {"Post One"}, "2");
        QCOMPARE(f.listTexts().size(), 2);

        QVERIFY(QTest::qWaitForWindowActive(f.menu.get()));
        f.button(frmMainMenu::SwitchMode)->setFocus();
        QTRY_VERIFY(f.button(frmMainMenu::SwitchMode)->hasFocus());
        QTest::keyClick(f.button(frmMainMenu::SwitchMode), Qt::Key_Return);
        QCOMPARE(f.home.session->flow.mode, Mode::Posttest);
        QCOMPARE(f.listTexts(), QStringList{QStringLiteral("1-") + QStringLiteral("Post One").leftJustified(25)});
        // The button keeps the focus, and the status line follows its new caption.
        QVERIFY(f.menu->menuRow()->highlighted() == frmMainMenu::SwitchMode);
        QCOMPARE(msgPanel(f.menu.get())->text(),
                 QStringLiteral("Switch to Pretest data disk and refresh client names display."));
        QCOMPARE(f.button(frmMainMenu::SwitchMode)->text(), QStringLiteral("Switch to Pretest"));
        QCOMPARE(f.menu->menuRow()->helpText(frmMainMenu::SwitchMode),
                 QStringLiteral("Switch to Pretest data disk and refresh client names display."));
        // The database stays open through a mode switch.
        QVERIFY(f.home.session->database.isOpen());

        QTest::keyClick(f.button(frmMainMenu::SwitchMode), Qt::Key_Return);
        QCOMPARE(f.home.session->flow.mode, Mode::Pretest);
        QCOMPARE(f.listTexts().size(), 2);
        QCOMPARE(msgPanel(f.menu.get())->text(),
                 QStringLiteral("Switch to Posttest data disk and refresh client names display."));
        QCOMPARE(f.button(frmMainMenu::SwitchMode)->text(), QStringLiteral("Switch to Posttest"));
        QCOMPARE(f.menu->menuRow()->helpText(frmMainMenu::SwitchMode),
                 QStringLiteral("Switch to Posttest data disk and refresh client names display."));
        // After switching back no client is selected, so Edit is off again.
        QVERIFY(!f.button(frmMainMenu::EditCurrentClient)->isEnabled());
    }

    void switchToOverfullRecordFileExplainsAndBlocksAdding()
    {
        MenuFixture f({"Pre One"});
        // The file is 52 times 217 bytes long, and the message below is expected to name 52
        // records.
        const std::string overfull(52 * 217, ' ');
        {
            // The stream is a temporary, so it is closed at the end of this statement and the
            // bytes are on disk before the switch reads them.
            std::ofstream(f.home.session->paths.posttestFile, std::ios::binary) << overfull;
        }
        // Messages from the fixture's setup are dropped, so that only those from the switch are
        // counted.
        f.home.messages.clear();
        QTest::keyClick(f.button(frmMainMenu::SwitchMode), Qt::Key_Return);
        QCOMPARE(f.home.session->flow.mode, Mode::Posttest);
        // The overfull file gives exactly one message, and it is not the generic unexpected-error
        // text. The list comes up empty, and the non-empty refusal keeps Add blocked.
        QCOMPARE(int(f.home.messages.shown.size()), 1);
        QVERIFY(!f.home.messages.lastText().startsWith(QStringLiteral("Unexpected Error")));
        QVERIFY(f.home.messages.lastText().contains(QStringLiteral("52 records")));
        QVERIFY(f.listTexts().isEmpty());
        QCOMPARE(f.button(frmMainMenu::SwitchMode)->text(), QStringLiteral("Switch to Pretest"));
        QVERIFY(!f.home.session->records.addRefusal().empty());
    }

    // Stubbed handlers stand in for the three edit screens. Each one records the EditMode it sees
    // and sets continueFlag so the flow goes on to the next screen.
    void editFlowRunsItsScreensInEditMode()
    {
        MenuFixture f({"Edited Client"});
        auto& opener = *f.home.opener;
        std::vector<bool> editModes;
        // The handlers hold editModes by reference, which is valid because runCommand calls them
        // before this test returns.
        for (ScreenId id : {ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::NewEntry})
            opener.handlers[id] = [&editModes](AppServices& s) {
                editModes.push_back(s.session.records.EditMode);
                s.session.flow.continueFlag = true;
            };
        control<QListWidget>(f.menu.get(), QStringLiteral("lbNameDisplay"))
            ->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        f.menu->runCommand(frmMainMenu::EditCurrentClient);
        QCOMPARE(opener.opened,
                 (std::vector<ScreenId>{ScreenId::ClientInfo, ScreenId::CourtHistory, ScreenId::NewEntry}));
        QCOMPARE(editModes, (std::vector<bool>{true, true, true}));
        // Once the flow ends, EditMode is cleared and the command row is shown again.
        QVERIFY(!f.home.session->records.EditMode);
        QVERIFY(control(f.menu.get(), QStringLiteral("frMainMenu"))->isVisible());
        QVERIFY(!f.button(frmMainMenu::EditCurrentClient)->isEnabled()); // a client must be chosen again

        // Cancelling the client information ends the flow there.
        opener.opened.clear();
        // A false continueFlag from the first screen stops the flow, so the later screens are
        // never opened.
        opener.handlers[ScreenId::ClientInfo] = [](AppServices& s) { s.session.flow.continueFlag = false; };
        control<QListWidget>(f.menu.get(), QStringLiteral("lbNameDisplay"))
            ->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        f.menu->runCommand(frmMainMenu::EditCurrentClient);
        QCOMPARE(opener.opened, std::vector<ScreenId>{ScreenId::ClientInfo});
    }

    // The type-test handler marks the next free slot, record 2 here, and then cancels. No record
    // is added, and the keyboard returns to Add.
    void addFlowCancelledAtTheTestType()
    {
        MenuFixture f({"Existing"});
        auto& opener = *f.home.opener;
        opener.handlers[ScreenId::TypeTest] = [](AppServices& s) {
            // With one client on file, recordCount()+1 is 2, the slot the new client would take.
            s.session.records.entry(s.session.records.recordCount() + 1).TAdmin = "0";
            s.session.flow.continueFlag = false;
        };
        QVERIFY(QTest::qWaitForWindowActive(f.menu.get()));
        f.button(frmMainMenu::AddNewClient)->setFocus();
        QTest::keyClick(f.button(frmMainMenu::AddNewClient), Qt::Key_Return);
        QCOMPARE(opener.opened, std::vector<ScreenId>{ScreenId::TypeTest});
        QCOMPARE(f.home.session->records.recordCount(), 1);
        QVERIFY(f.button(frmMainMenu::AddNewClient)->hasFocus());
        QVERIFY(control(f.menu.get(), QStringLiteral("frMainMenu"))->isVisible());
    }

    void addFlowGoesOnToTheEntryMethod()
    {
        MenuFixture f;
        auto& opener = *f.home.opener;
        // EditMode is set beforehand to prove that the add flow clears it before the entry-method
        // screen runs.
        f.home.session->records.EditMode = true;
        opener.handlers[ScreenId::TypeTest] = [](AppServices& s) { s.session.flow.continueFlag = true; };
        // This starts true, so a handler that never ran would fail the check as well.
        bool editModeSeen = true;
        opener.handlers[ScreenId::SelectEntryMethod] = [&editModeSeen](AppServices& s) {
            editModeSeen = s.session.records.EditMode || s.session.records.ScanEditMode;
        };
        f.menu->runCommand(frmMainMenu::AddNewClient);
        QCOMPARE(opener.opened, (std::vector<ScreenId>{ScreenId::TypeTest, ScreenId::SelectEntryMethod}));
        QVERIFY(!editModeSeen);
    }

    // pretestChosen must end up false whether the chosen pretest client is saved or cancelled.
    void thePretestChosenInTheAddFlowEndsWithIt_data()
    {
        QTest::addColumn<bool>("completed");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void thePretestChosenInTheAddFlowEndsWithIt()
    {
        QFETCH(bool, completed);
        MenuFixture f;
        auto& opener = *f.home.opener;
        opener.handlers[ScreenId::TypeTest] = [](AppServices& s) {
            s.session.records.entry(s.session.records.recordCount() + 1).TAdmin = "2";
            // The flag is raised during the flow, so the final check proves that the menu clears
            // it afterwards.
            s.session.flow.pretestChosen = true;
            s.session.flow.continueFlag = true;
        };
        opener.handlers[ScreenId::SelectEntryMethod] = [completed](AppServices& s) {
            auto& records = s.session.records;
            if (completed) {
                const int n = records.recordCount() + 1;
                // A completed entry fills slot n, saves it and commits it, which raises
                // recordCount by one.
                records.entry(n) = client("New Client");
                records.SaveClientRecord(n);
                records.CommitNewRecord();
            }
            s.session.flow.continueFlag = completed;
        };
        f.menu->runCommand(frmMainMenu::AddNewClient);
        QCOMPARE(opener.opened, (std::vector<ScreenId>{ScreenId::TypeTest, ScreenId::SelectEntryMethod}));
        QVERIFY(!f.home.session->flow.pretestChosen);
    }

    // Rows give the clients listed beforehand, whether the entry is completed, and where focus
    // should land. Completing the entry with 50 listed reaches 51, which turns Add off, so focus
    // is expected in the list instead.
    void theKeyboardIsBackOnAddAfterTheAddFlow_data()
    {
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("focusOnAdd");
        QTest::newRow("first client completed") << 0 << true << true;
        QTest::newRow("next client completed") << 2 << true << true;
        QTest::newRow("cancelled at the entry method") << 2 << false << true;
        QTest::newRow("last client that fits completed") << 50 << true << false;
    }

    void theKeyboardIsBackOnAddAfterTheAddFlow()
    {
        QFETCH(int, listed);
        QFETCH(bool, completed);
        QFETCH(bool, focusOnAdd);
        MenuFixture f(numberedNames(listed));
        auto& opener = *f.home.opener;
        opener.handlers[ScreenId::TypeTest] = [](AppServices& s) {
            s.session.records.entry(s.session.records.recordCount() + 1).TAdmin = "1";
            s.session.flow.continueFlag = true;
        };
        opener.handlers[ScreenId::SelectEntryMethod] = [completed](AppServices& s) {
            auto& records = s.session.records;
            if (completed) {
                const int n = records.recordCount() + 1;
                records.entry(n) = client("New Client");
                records.SaveClientRecord(n);
                records.CommitNewRecord();
            }
            s.session.flow.continueFlag = completed;
        };
        QVERIFY(QTest::qWaitForWindowActive(f.menu.get()));
        f.button(frmMainMenu::AddNewClient)->setFocus();
        QTest::keyClick(f.button(frmMainMenu::AddNewClient), Qt::Key_Return);

        // The record count and the list both grow by one only when the entry was completed.
        QCOMPARE(f.home.session->records.recordCount(), listed + (completed ? 1 : 0));
        QCOMPARE(control<QListWidget>(f.menu.get(), QStringLiteral("lbNameDisplay"))->count(),
                 listed + (completed ? 1 : 0));
        // Focus returns to Add and the row highlight agrees while Add is still enabled. Otherwise
        // Add is off and the list holds the focus.
        if (focusOnAdd) {
            QVERIFY(f.button(frmMainMenu::AddNewClient)->hasFocus());
            QCOMPARE(f.menu->menuRow()->highlighted(), int(frmMainMenu::AddNewClient));
        } else {
            QVERIFY(!f.button(frmMainMenu::AddNewClient)->isEnabled());
            QVERIFY(control<QListWidget>(f.menu.get(), QStringLiteral("lbNameDisplay"))->hasFocus());
        }
    }

    // For both commands, the client frame must keep its position and size while the command row is
    // hidden during a flow.
    void theClientListStaysPutWhileAFlowHidesTheCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("firstScreen");
        QTest::newRow("add") << int(frmMainMenu::AddNewClient) << int(ScreenId::TypeTest);
        QTest::newRow("edit") << int(frmMainMenu::EditCurrentClient) << int(ScreenId::ClientInfo);
    }
    void theClientListStaysPutWhileAFlowHidesTheCommands()
    {
        QFETCH(int, command);
        QFETCH(int, firstScreen);
        MenuFixture f({"Someone"});
        QVERIFY(QTest::qWaitForWindowExposed(f.menu.get()));
        // The rectangle is taken in menu coordinates, so a shift caused by relayout shows up even
        // if the frame's own size stays the same.
        const QRect before(
            control<CaptionPanel>(f.menu.get(), QStringLiteral("fraClient"))->mapTo(f.menu.get(), QPoint(0, 0)),
            control<CaptionPanel>(f.menu.get(), QStringLiteral("fraClient"))->size());
        QRect during;
        bool commandsHidden = false;
        // The handler runs inside runCommand, so the captured locals are still alive when it
        // writes to them.
        f.home.opener->handlers[ScreenId(firstScreen)] = [&](AppServices& s) {
            QCoreApplication::processEvents(); // the layout reacts as it would under the screen
            commandsHidden = !control(f.menu.get(), QStringLiteral("frMainMenu"))->isVisible();
            during = QRect(
                control<CaptionPanel>(f.menu.get(), QStringLiteral("fraClient"))->mapTo(f.menu.get(), QPoint(0, 0)),
                control<CaptionPanel>(f.menu.get(), QStringLiteral("fraClient"))->size());
            // Stopping after the first screen keeps the flow short, since the test only needs the
            // layout measured during that screen.
            s.session.flow.continueFlag = false;
        };
        control<QListWidget>(f.menu.get(), QStringLiteral("lbNameDisplay"))
            ->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        f.menu->runCommand(command);
        QVERIFY(commandsHidden);
        QCOMPARE(during, before);
    }

    // A numbered Error is reported with its number, and any other exception is reported with 0.
    // Both use the "Unexpected Error:" prefix and an Ok button.
    void unexpectedErrorsEndTheCommandOnly_data()
    {
        QTest::addColumn<bool>("olpError");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbered error") << true << "Unexpected Error:\n3044: The path is not valid.";
        QTest::newRow("other exception") << false << "Unexpected Error:\n0: bad things";
    }
    void unexpectedErrorsEndTheCommandOnly()
    {
        QFETCH(bool, olpError);
        QFETCH(QString, expected);
        MenuFixture f({"Someone"});
        f.home.opener->handlers[ScreenId::TypeTest] = [olpError](AppServices&) {
            if (olpError)
                throw Error("The path is not valid.", "x", 3044);
            throw std::runtime_error("bad things");
        };
        f.menu->runCommand(frmMainMenu::AddNewClient);
        QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
        QCOMPARE(f.home.messages.shown[0].text, expected);
        QCOMPARE(f.home.messages.shown[0].buttons, MsgButtons::Ok);
        // After the error the menu, its commands, the open database and the one-row list are all
        // still in place.
        QVERIFY(f.menu->isVisible());
        QVERIFY(control(f.menu.get(), QStringLiteral("frMainMenu"))->isVisible());
        QVERIFY(f.home.session->database.isOpen());
        QCOMPARE(control<QListWidget>(f.menu.get(), QStringLiteral("lbNameDisplay"))->count(), 1);
    }

    // readOptions sets each option's tick from its stored setting. Triggering an option flips the
    // tick, writes "True" or "False", updates the session flag and, for NumLock, sends the new
    // state through the setter.
    void optionsAreTickedAndWritten()
    {
        MenuFixture f;
        auto& settings = f.home.session->settings;
        settings.write("Settings", "NumLock", "True");
        settings.write("Settings", "PrintDOS", "TRUE"); // not "Tru...": off
        f.menu->readOptions();
        QVERIFY(control<QAction>(f.menu.get(), QStringLiteral("mnuNumLock"))->isChecked());
        QVERIFY(!control<QAction>(f.menu.get(), QStringLiteral("mnuPrintDOS"))->isChecked());

        control<QAction>(f.menu.get(), QStringLiteral("mnuNumLock"))->trigger();
        QVERIFY(!control<QAction>(f.menu.get(), QStringLiteral("mnuNumLock"))->isChecked());
        QCOMPARE(settings.read("Settings", "NumLock").value_or(""), std::string("False"));
        QVERIFY(!f.home.session->flow.numLock);
        QVERIFY(!f.numLockSent.empty());
        QCOMPARE(f.numLockSent.back(), false);

        control<QAction>(f.menu.get(), QStringLiteral("mnuPrintDOS"))->trigger();
        QVERIFY(control<QAction>(f.menu.get(), QStringLiteral("mnuPrintDOS"))->isChecked());
        QCOMPARE(settings.read("Settings", "PrintDOS").value_or(""), std::string("True"));
        QVERIFY(f.home.session->flow.printDOS);

        // The timer keeps the keyboard in the chosen state, once a second.
        f.numLockSent.clear();
        // The wait of 2.5 s is longer than the timer's one-second period, so at least one repeat
        // of the chosen state should arrive.
        QTRY_VERIFY_WITH_TIMEOUT(!f.numLockSent.empty(), 2500);
        QCOMPARE(f.numLockSent.back(), false);
    }

    void typingOnAButtonDoesNothing()
    {
        MenuFixture f({"Someone"});
        QVERIFY(QTest::qWaitForWindowActive(f.menu.get()));
        f.button(frmMainMenu::SwitchMode)->setFocus();
        // The typed text includes a space, which a plain QPushButton treats as a click. Here
        // neither the mode changes nor any screen opens.
        QTest::keyClicks(f.button(frmMainMenu::SwitchMode), QStringLiteral("xq "));
        QCOMPARE(f.home.session->flow.mode, Mode::Pretest);
        QVERIFY(f.home.opener->opened.empty());
    }

    // Each row opens the menu bar with Alt+O, sends its keys, and names the button that should
    // hold the keyboard once the popup is gone.
    void leavingTheMenuBarGivesTheKeyboardBack_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("focusedButton");
        QTest::newRow("Escape closes the menu, Tab moves on")
            << QList<int>{Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Tab} << int(frmMainMenu::SwitchMode);
        QTest::newRow("Escape alone") << QList<int>{Qt::Key_Escape} << int(frmMainMenu::AddNewClient);
        QTest::newRow("Tab on the bar moves on from the button")
            << QList<int>{Qt::Key_Right, Qt::Key_Tab, Qt::Key_Tab} << int(frmMainMenu::SwitchMode);
        QTest::newRow("Escape on the bar")
            << QList<int>{Qt::Key_Right, Qt::Key_Escape, Qt::Key_Tab} << int(frmMainMenu::SupervisorOptions);
    }

    void leavingTheMenuBarGivesTheKeyboardBack()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, focusedButton);
        MenuFixture f({"Someone"});
        QVERIFY(QTest::qWaitForWindowActive(f.menu.get()));
        f.button(frmMainMenu::AddNewClient)->setFocus();
        QTRY_VERIFY(f.button(frmMainMenu::AddNewClient)->hasFocus());

        QTest::keyClick(f.button(frmMainMenu::AddNewClient), Qt::Key_O, Qt::AltModifier);
        // The popup opens through events, so the test waits until Qt reports it as active.
        QTRY_VERIFY(QApplication::activePopupWidget());
        for (const int key : keys) {
            // The target is picked again for each key, because a key can close the popup, after
            // which the next key has to go to the focused widget.
            QWidget* target =
                QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
            QTest::keyClick(target, Qt::Key(key));
        }
        QVERIFY(!QApplication::activePopupWidget());
        // The button has the keyboard, and shows it.
        QVERIFY(f.button(focusedButton)->hasFocus());
        // The menu row's highlight must follow the focused button, and no command may have run.
        QCOMPARE(f.menu->menuRow()->highlighted(), focusedButton);
        QVERIFY(f.home.opener->opened.empty());
    }

    // The About window opens without blocking the trigger, is not shown as a splash, and takes
    // activation. Pressing Return on its first choice returns activation to the menu.
    void aboutDoesNotWaitAndGivesTheKeyboardBack()
    {
        MenuFixture f;
        QVERIFY(QTest::qWaitForWindowActive(f.menu.get()));
        control<QAction>(f.menu.get(), QStringLiteral("mnuAbout"))->trigger();
        // The About form is created as a child of the menu, which is how findChild finds it.
        auto* about = f.menu->findChild<frmAbout*>();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QVERIFY(!about->Splash());
        QTRY_VERIFY(about->isActiveWindow());

        QTest::keyClick(menuChoice(about, 0), Qt::Key_Return);
        QTRY_VERIFY(f.menu->isActiveWindow());
    }

    // Exit closes the session database and hides the menu.
    void exitClosesTheDatabase()
    {
        MenuFixture f;
        QVERIFY(f.home.session->database.isOpen());
        control<QAction>(f.menu.get(), QStringLiteral("mnuExit"))->trigger();
        QVERIFY(!f.home.session->database.isOpen());
        QVERIFY(!f.menu->isVisible());
    }
};

// The moc output is included because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(TestFrmMainMenu)
#include "TestFrmMainMenu.moc"
