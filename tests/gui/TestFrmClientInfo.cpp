// Client information: typing rules and Enter checks, "Information OK" and "Cancel
// Input" for each mode, the ID uniqueness check, edit counting and the locks.

#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "IntakeTestSupport.h"
#include "gui/intake/frmClientInfo.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/kit/ScreenOpener.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

using F = frmClientInfo;

// Gives null for drop-down fields. retype relies on this to tell a line edit from a combo box.
QLineEdit* edit(const frmClientInfo& s, int index)
{
    return qobject_cast<QLineEdit*>(fieldOf(s, index));
}

QComboBox* combo(const frmClientInfo& s, int index)
{
    return qobject_cast<QComboBox*>(fieldOf(s, index));
}

// Choice 0 of the menu row is the OK button and choice 1 is Cancel; the help texts checked below
// bear this out.
QPushButton* okButton(const frmClientInfo& s)
{
    return menuChoice(&s, 0);
}

QPushButton* cancelButton(const frmClientInfo& s)
{
    return menuChoice(&s, 1);
}

// Moves into a field as Tab would and replaces its value by typing.
void retype(frmClientInfo& s, int index, const QString& text)
{
    // Tab-reason focus makes the screen react as it does when the user tabs in, showing the
    // field's help and bolding its label. A line edit is selected first so that typing replaces
    // its value; a combo box takes the typed keys directly.
    fieldOf(s, index)->setFocus(Qt::TabFocusReason);
    if (auto* line = edit(s, index)) {
        line->selectAll();
        typeText(text);
    } else {
        typeText(text);
    }
}

// Types a whole new client from the name field on, Enter after each field.
void typeClient(const QStringList& values)
{
    // Each Enter runs that field's Enter check and, when the value passes, moves focus on to the
    // next field, so a full list ends on OK.
    for (const QString& value : values) {
        typeText(value);
        pressKey(Qt::Key_Return);
    }
}

// The focus leaving a button for another window, as when a message box opens.
void leaveWindow(QWidget* button)
{
    // A synthetic FocusOut with ActiveWindowFocusReason. The locked-screen tests use it to make
    // the help panel show the lock text.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(button, &out);
}

// Values are in field order: name, ID, age, gender, race, education, marital. nameMustBeStorable
// indexes this list by field index, so the order must match F's field numbering.
const QStringList kJane = {QStringLiteral("Jane Roe"), QStringLiteral("123-45-6789"), QStringLiteral("42"),
                           QStringLiteral("2"),        QStringLiteral("3"),           QStringLiteral("5"),
                           QStringLiteral("2")};

} // namespace

class TestFrmClientInfo : public QObject
{
    Q_OBJECT

private slots:
    // Applies the program look once, before any test runs.
    void initTestCase() { applyProgramLook(); }

    // With one client stored, a new pretest client goes into entry 2 in memory only. The record
    // count, the file and the table must all stay as they were.
    void newPretestClientIsPreparedButNotStored()
    {
        TestHome home;
        Session& session = *home.session;
        storeClient(session, makeClient("Earlier Client", "000-00-0001"));
        const auto fileBefore = fileRecords(session);
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        QCOMPARE(s.windowTitle(), QStringLiteral("Client Information"));
        QCOMPARE(control<QGroupBox>(&s, QStringLiteral("frClient"))->title(), QStringLiteral("Pretest"));
        QCOMPARE(focused(), fieldOf(s, F::NameField));

        typeClient(kJane);
        QCOMPARE(focused(), okButton(s));
        pressKey(Qt::Key_Return);

        QVERIFY(!s.isVisible());
        QVERIFY(session.flow.continueFlag);
        QVERIFY(home.messages.shown.empty());
        QCOMPARE(home.messages.beeps, 0);
        QCOMPARE(session.records.currentRecord(), 2);
        const ClientRecord& r = session.records.entry(2);
        // Name is padded to width 25 and age to width 3, so "42" is stored as "42 ". The four
        // codes together read "2"+"3"+"5"+"2" = "2352".
        QCOMPARE(r.Name.str(), fitWidth("Jane Roe", 25));
        QCOMPARE(r.SSN.str(), std::string("123-45-6789"));
        QCOMPARE(r.Age.str(), std::string("42 "));
        QCOMPARE(r.Gender.str() + r.Race.str() + r.Education.str() + r.Marital.str(), std::string("2352"));
        // The test date is today as MM/dd/yyyy, TAdmin is "1", and every response starts as '0'.
        QCOMPARE(r.TestDate.str(), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString());
        QCOMPARE(r.TAdmin.str(), std::string("1"));
        QCOMPARE(r.Responses.str(), std::string(kItemCount, '0'));
        QCOMPARE(r.NameDeleted.str(), std::string("0"));
        QCOMPARE(r.EditCount.str(), std::string("0"));
        // Stored and counted only when the answers are saved.
        QCOMPARE(session.records.recordCount(), 1);
        QCOMPARE(fileRecords(session), fileBefore);
        QCOMPARE(tableRecords(session).size(), std::size_t(1));
    }

    // An ID takes 11 letters, digits or dashes. In "123 45_6789#0" the space, underscore and hash
    // are each refused with a beep, leaving "1234567890", which is 10 characters. Enter then
    // refuses it with a fourth beep. A 12th character is dropped without a beep.
    void idTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("inField");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("beeps");
        QTest::newRow("11 digits") << "12345678901"
                                   << "12345678901" << true << 0;
        QTest::newRow("with dashes") << "123-45-6789"
                                     << "123-45-6789" << true << 0;
        QTest::newRow("letters and digits") << "AB12cd34-EF"
                                            << "AB12cd34-EF" << true << 0;
        QTest::newRow("10 characters") << "1234567890"
                                       << "1234567890" << false << 1;
        QTest::newRow("12th character does not fit") << "123456789012"
                                                     << "12345678901" << true << 0;
        QTest::newRow("other characters refused") << "123 45_6789#0"
                                                  << "1234567890" << false << 4;
        QTest::newRow("empty") << ""
                               << "" << false << 1;
    }
    void idTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, inField);
        QFETCH(bool, accepted);
        QFETCH(int, beeps);
        TestHome home;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        fieldOf(s, F::IdField)->setFocus(Qt::TabFocusReason);
        typeText(typed);
        QCOMPARE(edit(s, F::IdField)->text(), inField);
        // An accepted ID moves focus to age. A refused one shows the field's Critical refusal text
        // and keeps focus on the ID.
        pressKey(Qt::Key_Return);

        QCOMPARE(home.messages.beeps, beeps);
        if (accepted) {
            QVERIFY(home.messages.shown.empty());
            QCOMPARE(focused(), fieldOf(s, F::AgeField));
        } else {
            QCOMPARE(home.messages.shown.size(), std::size_t(1));
            QCOMPARE(home.messages.shown[0].text, F::refusalText(F::IdField));
            QCOMPARE(home.messages.shown[0].icon, MsgIcon::Critical);
            QCOMPARE(focused(), fieldOf(s, F::IdField));
        }
    }

    // The age must be two digits from 11 to 99, or a single N. In "4x", the x empties the field
    // with a beep and Enter on the empty field beeps again, making 2 beeps. In "4x55", the 55
    // typed after the emptying is accepted, with only 1 beep.
    void ageTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after"); // the field after Enter
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("beeps");
        QTest::newRow("10 refused") << "10"
                                    << "" << false << 1;
        QTest::newRow("11") << "11"
                            << "11" << true << 0;
        QTest::newRow("99") << "99"
                            << "99" << true << 0;
        QTest::newRow("100 does not fit") << "100"
                                          << "" << false << 1;
        QTest::newRow("single digit") << "7"
                                      << "" << false << 1;
        QTest::newRow("n becomes N") << "n"
                                     << "N" << true << 0;
        QTest::newRow("N") << "N"
                           << "N" << true << 0;
        QTest::newRow("NN") << "NN"
                            << "" << false << 1;
        QTest::newRow("a letter empties") << "4x"
                                          << "" << false << 2;
        QTest::newRow("a letter then digits") << "4x55"
                                              << "55" << true << 1;
    }
    void ageTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(bool, accepted);
        QFETCH(int, beeps);
        TestHome home;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        fieldOf(s, F::AgeField)->setFocus(Qt::TabFocusReason);
        typeText(typed);
        pressKey(Qt::Key_Return);

        QCOMPARE(edit(s, F::AgeField)->text(), after);
        QCOMPARE(home.messages.beeps, beeps);
        // Only an accepted age moves focus on to gender and shows no message.
        QCOMPARE(focused(), accepted ? fieldOf(s, F::GenderField) : fieldOf(s, F::AgeField));
        QCOMPARE(shownTexts(home.messages), accepted ? QStringList() : QStringList{F::refusalText(F::AgeField)});
    }

    // Backspace clears the whole age, not one digit, and beeps once.
    void backspaceEmptiesTheAge()
    {
        TestHome home;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        fieldOf(s, F::AgeField)->setFocus(Qt::TabFocusReason);
        typeText(QStringLiteral("42"));
        pressKey(Qt::Key_Backspace);
        QCOMPARE(edit(s, F::AgeField)->text(), QString());
        QCOMPARE(home.messages.beeps, 1);
    }

    // A typed digit picks the row with that number, and n or N picks row 0 (N/A). A digit beyond
    // the list, or any other letter, empties the box (row -1) with a beep. In "25" the last digit
    // wins, giving row 5.
    void dropDownKeys_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("beeps");
        QTest::newRow("gender 2") << int(F::GenderField) << "2" << 2 << 0;
        QTest::newRow("gender 3 is beyond") << int(F::GenderField) << "3" << -1 << 1;
        QTest::newRow("gender n is N/A") << int(F::GenderField) << "1n" << 0 << 0;
        QTest::newRow("gender letter empties") << int(F::GenderField) << "1x" << -1 << 1;
        QTest::newRow("race 6") << int(F::RaceField) << "6" << 6 << 0;
        QTest::newRow("race 7 is beyond") << int(F::RaceField) << "7" << -1 << 1;
        QTest::newRow("education 8") << int(F::EducationField) << "8" << 8 << 0;
        QTest::newRow("marital N") << int(F::MaritalField) << "3N" << 0 << 0;
        QTest::newRow("marital 6 is beyond") << int(F::MaritalField) << "6" << -1 << 1;
        QTest::newRow("last digit wins") << int(F::EducationField) << "25" << 5 << 0;
    }
    void dropDownKeys()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(int, beeps);
        TestHome home;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        fieldOf(s, field)->setFocus(Qt::TabFocusReason);
        typeText(typed);
        QCOMPARE(combo(s, field)->currentIndex(), row);
        QCOMPARE(home.messages.beeps, beeps);

        pressKey(Qt::Key_Return);
        // A box left with a row passes Enter and moves focus away. An emptied box gives its
        // refusal text and keeps focus.
        if (row >= 0) {
            QVERIFY(home.messages.shown.empty());
            QVERIFY(focused() != fieldOf(s, field));
        } else {
            QCOMPARE(shownTexts(home.messages), QStringList{F::refusalText(field)});
            QCOMPARE(focused(), fieldOf(s, field));
        }
    }

    // Row 5 shows "American Indian". Two Down presses reach row 1 and Up goes back to row 0, with
    // no beep.
    void raceShowsTheFormWordingAndArrowsMove()
    {
        TestHome home;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        QCOMPARE(combo(s, F::RaceField)->itemText(5), QStringLiteral("American Indian"));
        fieldOf(s, F::RaceField)->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        QCOMPARE(combo(s, F::RaceField)->currentIndex(), 1);
        pressKey(Qt::Key_Up);
        QCOMPARE(combo(s, F::RaceField)->currentIndex(), 0);
        QCOMPARE(home.messages.beeps, 0);
    }

    // Entering any field shows its own help text and makes only its label bold. Moving to OK shows
    // OK's help text and unbolds the last label.
    void enteringAFieldShowsItsHelpAndBoldLabel()
    {
        TestHome home;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        for (int i = 0; i < F::FieldCount; ++i) {
            fieldOf(s, i)->setFocus(Qt::TabFocusReason);
            QCOMPARE(msgPanel(&s)->text(), F::helpText(i));
            for (int j = 0; j < F::FieldCount; ++j)
                QCOMPARE(control<QLabel>(&s, fieldLabelName(j))->font().bold(), i == j);
        }
        okButton(s)->setFocus(Qt::TabFocusReason);
        QCOMPARE(msgPanel(&s)->text(),
                 QStringLiteral("If information is correct press Enter or press Tab to change an entry."));
        QVERIFY(!control<QLabel>(&s, fieldLabelName(F::MaritalField))->font().bold());
    }

    // OK with race, education and marital empty names only the first empty field, race. The
    // message has no title, one beep is heard, focus goes to race, and the screen stays open with
    // continueFlag false.
    void okWithAnEmptyFieldFocusesTheFirstOne()
    {
        TestHome home;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        typeClient({QStringLiteral("Jane Roe"), QStringLiteral("123-45-6789"), QStringLiteral("42"),
                    QStringLiteral("2")}); // race, education, marital left empty
        okButton(s)->click();

        QVERIFY(s.isVisible());
        QVERIFY(!home.session->flow.continueFlag);
        QCOMPARE(shownTexts(home.messages), QStringList{F::refusalText(F::RaceField)});
        QCOMPARE(home.messages.shown[0].title, QString());
        QCOMPARE(focused(), fieldOf(s, F::RaceField));
        QCOMPARE(home.messages.beeps, 1);
    }

    void okRefusesAValueTheEnterCheckWouldRefuse()
    {
        // Tab skips the Enter check; OK does not let the value through.
        TestHome home;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        typeClient({QStringLiteral("Jane Roe"), QStringLiteral("123-45-6789")});
        // Age "10" is left with Tab, so its Enter check never runs. The next four entries then
        // take gender to marital, and after marital focus is on OK, where Enter presses it.
        typeText(QStringLiteral("10"));
        pressKey(Qt::Key_Tab);
        typeClient({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("2")});
        pressKey(Qt::Key_Return);

        QVERIFY(s.isVisible());
        QCOMPARE(shownTexts(home.messages), QStringList{F::refusalText(F::AgeField)});
        QCOMPARE(focused(), fieldOf(s, F::AgeField));
        QCOMPARE(home.session->records.entry(1).Name.trimmed(), std::string());
    }

    void nameMustBeStorable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // Western European letters, the euro sign and the en dash can be stored. A Polish letter,
        // Chinese or an emoji gives a "cannot be stored" refusal. A blank name is refused without
        // that wording.
        QTest::newRow("Western European letters") << QString::fromUtf8("Zoë Müller-Øst") << true;
        QTest::newRow("euro sign and dashes") << QString::fromUtf8("Ann €–Lee") << true;
        QTest::newRow("Polish letter") << QString::fromUtf8("Łukasz") << false;
        QTest::newRow("Chinese") << QString::fromUtf8("王小明") << false;
        QTest::newRow("emoji") << QString::fromUtf8("Ann 😀") << false;
        QTest::newRow("blank") << "   " << false;
    }
    void nameMustBeStorable()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        TestHome home;
        Session& session = *home.session;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        // setText goes around the typing filter, so only the Enter check judges the name.
        edit(s, F::NameField)->setText(name);
        pressKey(Qt::Key_Return);
        QCOMPARE(home.messages.shown.empty(), accepted);
        if (!accepted) {
            QCOMPARE(focused(), fieldOf(s, F::NameField));
            QCOMPARE(home.messages.beeps, 1);
            if (!name.trimmed().isEmpty())
                QVERIFY(home.messages.lastText().contains(QStringLiteral("cannot be stored")));
        }

        // OK checks the name as well, whichever way the focus left it.
        home.messages.clear();
        // Fills ID through marital from kJane by focusing each field, without Enter, so OK alone
        // has to check the name again.
        for (int i = F::IdField; i < F::FieldCount; ++i) {
            fieldOf(s, i)->setFocus(Qt::TabFocusReason);
            typeText(kJane[i]);
        }
        okButton(s)->click();
        QCOMPARE(s.isVisible(), !accepted);
        if (accepted) {
            // An accepted name must come back unchanged through the record's UTF-8 form.
            QCOMPARE(QString::fromStdString(session.records.current().Name.utf8()).trimmed(), name);
        } else {
            QCOMPARE(home.messages.shown.size(), std::size_t(1));
            QVERIFY(!session.flow.continueFlag);
            QCOMPARE(session.records.entry(1).Name.trimmed(), std::string());
        }
    }

    // A stored client already has this ID. Leaving the ID with Enter shows one Database Error
    // message with the Information icon, empties the field and keeps focus there.
    void duplicateIdIsRefusedOnLeaving()
    {
        TestHome home;
        storeClient(*home.session, makeClient("Earlier Client", "123-45-6789"));
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        typeClient({QStringLiteral("Jane Roe"), QStringLiteral("123-45-6789")});

        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        const ShownMessage& m = home.messages.shown[0];
        QCOMPARE(m.title, QStringLiteral("Database Error"));
        QCOMPARE(m.icon, MsgIcon::Information);
        QCOMPARE(m.text,
                 QStringLiteral("ID Number already exists.\nYou must enter a unique ID Number for each client.\n"
                                "Re-enter another ID Number for this client."));
        QCOMPARE(edit(s, F::IdField)->text(), QString());
        QCOMPARE(focused(), fieldOf(s, F::IdField));

        // Another ID goes through.
        home.messages.clear();
        // A different ID then passes and focus moves on to age.
        typeClient({QStringLiteral("123-45-6780")});
        QVERIFY(home.messages.shown.empty());
        QCOMPARE(focused(), fieldOf(s, F::AgeField));
    }

    void scannedDuplicateIdIsRefusedOnOk()
    {
        TestHome home;
        Session& session = *home.session;
        storeClient(session, makeClient("Earlier Client", "123-45-6789"));
        // In scan-edit mode, entry 2 comes in filled, the screen shows its values and focus starts
        // on OK. The duplicate ID is caught only when OK is pressed; it sends focus to the ID,
        // keeps the screen open and does not make record 2 current.
        session.records.ScanEditMode = true;
        session.records.entry(2) = makeClient("Scanned Client", "123-45-6789");
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        QCOMPARE(edit(s, F::NameField)->text(), QStringLiteral("Scanned Client"));
        QCOMPARE(combo(s, F::EducationField)->currentIndex(), 4);
        QCOMPARE(focused(), okButton(s));

        pressKey(Qt::Key_Return);
        QVERIFY(s.isVisible());
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].title, QStringLiteral("Database Error"));
        QCOMPARE(focused(), fieldOf(s, F::IdField));
        QVERIFY(!session.flow.continueFlag);
        QVERIFY(session.records.currentRecord() != 2);
    }

    void posttestStartsFromThePretestCopy()
    {
        TestHome home;
        Session& session = *home.session;
        // In posttest mode the fields start from pretestCopy and the ID is disabled. Enter on the
        // name skips the disabled ID and goes to age.
        session.loadRecordFile(Mode::Posttest);
        session.records.pretestCopy = makeClient("Pat Pretest", "999-88-7777");
        session.records.entry(1).CarriedScore = "12";
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));

        QCOMPARE(control<QGroupBox>(&s, QStringLiteral("frClient"))->title(), QStringLiteral("Posttest"));
        QCOMPARE(edit(s, F::NameField)->text(), QStringLiteral("Pat Pretest"));
        QCOMPARE(edit(s, F::IdField)->text(), QStringLiteral("999-88-7777"));
        QCOMPARE(edit(s, F::AgeField)->text(), QStringLiteral("35"));
        QCOMPARE(combo(s, F::RaceField)->currentIndex(), 2);
        QVERIFY(!fieldOf(s, F::IdField)->isEnabled());
        QCOMPARE(focused(), fieldOf(s, F::NameField));

        pressKey(Qt::Key_Return); // the disabled ID is passed over
        QCOMPARE(focused(), fieldOf(s, F::AgeField));
        typeText(QStringLiteral("36"));
        okButton(s)->click();

        // The result goes into record 1 with TAdmin "2" and EditCount "0". The CarriedScore set
        // before the screen opened is kept, and nothing is counted, written to the file or added
        // to the table.
        QVERIFY(session.flow.continueFlag);
        const ClientRecord& r = session.records.current();
        QCOMPARE(session.records.currentRecord(), 1);
        QCOMPARE(r.SSN.str(), std::string("999-88-7777"));
        QCOMPARE(r.Age.trimmed(), std::string("36"));
        QCOMPARE(r.TAdmin.str(), std::string("2"));
        QCOMPARE(r.EditCount.str(), std::string("0"));
        QCOMPARE(r.CarriedScore.str(), std::string("12")); // set by the test type screen, kept
        QCOMPARE(session.records.recordCount(), 0);
        QVERIFY(fileRecords(session).empty());
        QVERIFY(tableRecords(session).empty());
    }

    void cancelLeavesNoTrace()
    {
        TestHome home;
        Session& session = *home.session;
        storeClient(session, makeClient("Earlier Client", "000-00-0001"));
        const auto fileBefore = fileRecords(session);
        const ClientRecord entryBefore = session.records.entry(2);
        // continueFlag is set first so that Cancel clearing it can be seen. Cancel must also leave
        // entry 2, the record count, the file and the table as they were.
        session.flow.continueFlag = true;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        typeClient({QStringLiteral("Jane Roe"), QStringLiteral("123-45-6789"), QStringLiteral("42")});
        cancelButton(s)->setFocus(Qt::TabFocusReason);
        QCOMPARE(msgPanel(&s)->text(), QStringLiteral("Cancel information input and return to Main Menu."));
        pressKey(Qt::Key_Return);

        QVERIFY(!s.isVisible());
        QVERIFY(!session.flow.continueFlag);
        QCOMPARE(session.records.entry(2), entryBefore);
        QCOMPARE(session.records.recordCount(), 1);
        QCOMPARE(fileRecords(session), fileBefore);
        QCOMPARE(tableRecords(session).size(), std::size_t(1));
    }

    // Rows come from buttonKeyRows: button index, key, and whether that key presses the button.
    void buttonsAnswerOnlyEnterAndSpace_data() { buttonKeyRows(); }
    void buttonsAnswerOnlyEnterAndSpace()
    {
        QFETCH(int, button);
        QFETCH(int, key);
        QFETCH(bool, presses);
        TestHome home;
        home.session->flow.continueFlag = true;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        QPushButton* pressed = menuChoice(&s, button);
        pressed->setFocus(Qt::TabFocusReason);
        const QString help = msgPanel(&s)->text();

        pressKey(Qt::Key(key));
        // A key that presses the button closes the screen with continueFlag false. Any other key
        // must leave the focus, the help text, the messages, the beeps and the flag unchanged.
        if (presses) {
            QVERIFY(!s.isVisible());
            QVERIFY(!home.session->flow.continueFlag);
            return;
        }
        QVERIFY(s.isVisible());
        QCOMPARE(focused(), pressed);
        QCOMPARE(msgPanel(&s)->text(), help);
        QVERIFY(home.messages.shown.empty());
        QCOMPARE(home.messages.beeps, 0);
        QVERIFY(home.session->flow.continueFlag);
    }

    void escapeDoesNotCloseTheScreenButTheCloseButtonCancels()
    {
        TestHome home;
        Session& session = *home.session;
        session.flow.continueFlag = true;
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        typeText(QStringLiteral("Jane"));
        // Escape neither closes the screen nor clears typed text. Closing the window works like
        // Cancel: the flag is cleared, record 1 keeps a blank name and no message is shown.
        pressKey(Qt::Key_Escape);
        QVERIFY(s.isVisible());
        QCOMPARE(edit(s, F::NameField)->text(), QStringLiteral("Jane"));

        s.close();
        QVERIFY(!s.isVisible());
        QVERIFY(!session.flow.continueFlag);
        QCOMPARE(session.records.entry(1).Name.trimmed(), std::string());
        QVERIFY(home.messages.shown.empty());
    }

    void editCounting_data()
    {
        // Each leave of a field counts one edit when the value differs from the one it had on
        // entry, so changing and changing back counts two. A change in letter case alone is not
        // counted, and neither is picking the same drop-down row.
        QTest::addColumn<QStringList>("changes"); // "<field>=<typed>", each left with Tab
        QTest::addColumn<int>("counter");
        QTest::newRow("no change") << QStringList{QStringLiteral("0=John Smith")} << 0;
        QTest::newRow("two fields count two")
            << QStringList{QStringLiteral("0=John Smyth"), QStringLiteral("2=36")} << 2;
        QTest::newRow("change and back counts two")
            << QStringList{QStringLiteral("0=Jim"), QStringLiteral("0=John Smith")} << 2;
        QTest::newRow("same field again counts again")
            << QStringList{QStringLiteral("0=Jim"), QStringLiteral("0=Joe")} << 2;
        QTest::newRow("case alone is no change") << QStringList{QStringLiteral("0=JOHN SMITH")} << 0;
        QTest::newRow("drop-down") << QStringList{QStringLiteral("3=2")} << 1;
        QTest::newRow("drop-down to the same row") << QStringList{QStringLiteral("3=1")} << 0;
        QTest::newRow("third change reaches the limit")
            << QStringList{QStringLiteral("0=Jim"), QStringLiteral("2=36"), QStringLiteral("4=3")} << 3;
    }
    void editCounting()
    {
        QFETCH(QStringList, changes);
        QFETCH(int, counter);
        TestHome home;
        Session& session = *home.session;
        // The client is opened for editing, with focus on OK and the ID disabled.
        editStoredClient(session, makeClient("John Smith", "111-22-3333"));
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        QCOMPARE(focused(), okButton(s));
        QVERIFY(!fieldOf(s, F::IdField)->isEnabled());

        for (const QString& change : changes) {
            // The field index is the part before '=' and the typed text is the part after it; each
            // field is left with Tab.
            const int index = change.section(QLatin1Char('='), 0, 0).toInt();
            retype(s, index, change.section(QLatin1Char('='), 1));
            pressKey(Qt::Key_Tab);
        }
        QCOMPARE(s.editCounter(), counter);
        // Only when the counter reaches kEditLimit (the third change here) does one "Edit Limit
        // Reached" message appear. At that point every field is disabled and focus goes to OK.
        const bool limit = counter == F::kEditLimit;
        QCOMPARE(home.messages.shown.size(), std::size_t(limit ? 1 : 0));
        if (limit) {
            QCOMPARE(home.messages.shown[0].title, QStringLiteral("Edit Limit Reached"));
            QCOMPARE(home.messages.shown[0].text,
                     QStringLiteral("This client's information has been edited\n3 times "
                                    "already. Further editing of this\ninformation is no longer permitted."));
            for (int i = 0; i < F::FieldCount; ++i)
                QVERIFY(!fieldOf(s, i)->isEnabled());
            QCOMPARE(focused(), okButton(s));
        }
    }

    void editStoresTheChangesAndTheirCount()
    {
        TestHome home;
        Session& session = *home.session;
        // Record 1 of two stored clients is edited. Changing the name and the age stores EditCount
        // "2". The test date and the responses stay, the table row is updated in place ahead of
        // the other client, and the count stays 2.
        storeClient(session, makeClient("John Smith", "111-22-3333"));
        storeClient(session, makeClient("Other Client", "444-55-6666"));
        session.records.EditMode = true;
        session.records.setCurrentRecord(1);
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        retype(s, F::NameField, QStringLiteral("John Smyth"));
        pressKey(Qt::Key_Return);
        QCOMPARE(focused(), fieldOf(s, F::AgeField)); // the ID is disabled while editing
        typeText(QStringLiteral("36"));
        pressKey(Qt::Key_Return);
        okButton(s)->click();

        QVERIFY(session.flow.continueFlag);
        const ClientRecord stored = fileRecords(session).at(0);
        QCOMPARE(stored.Name.trimmed(), std::string("John Smyth"));
        QCOMPARE(stored.Age.trimmed(), std::string("36"));
        QCOMPARE(stored.EditCount.str(), std::string("2"));
        QCOMPARE(stored.TestDate.str(), std::string("01/15/2024")); // the date of the test stays
        QCOMPARE(stored.Responses.str(), std::string(kItemCount, '2'));
        const auto rows = tableRecords(session);
        QCOMPARE(rows.at(0).Name.trimmed(), std::string("John Smyth"));
        QCOMPARE(rows.at(1).Name.trimmed(), std::string("Other Client"));
        QCOMPARE(session.records.recordCount(), 2);
    }

    void editWithoutChangeStoresNothing()
    {
        TestHome home;
        Session& session = *home.session;
        editStoredClient(session, makeClient("John Smith", "111-22-3333"));
        // Change and change back: counted, but the screen ends equal to the record.
        const auto fileBefore = fileRecords(session);
        const auto tableBefore = tableRecords(session);
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));
        retype(s, F::NameField, QStringLiteral("Jim"));
        pressKey(Qt::Key_Tab);
        retype(s, F::NameField, QStringLiteral("John Smith"));
        pressKey(Qt::Key_Tab);
        QCOMPARE(s.editCounter(), 2);
        okButton(s)->click();

        QVERIFY(!s.isVisible());
        QVERIFY(session.flow.continueFlag);
        QCOMPARE(fileRecords(session), fileBefore);
        QCOMPARE(tableRecords(session), tableBefore);
        QCOMPARE(session.records.current().EditCount.str(), std::string("0"));
    }

    void limitReachedStoresTheThirdChangeThenOpensReadOnly()
    {
        TestHome home;
        Session& session = *home.session;
        editStoredClient(session, makeClient("John Smith", "111-22-3333"));
        {
            frmClientInfo s(*home.services);
            QVERIFY(showScreen(s));
            retype(s, F::NameField, QStringLiteral("Jim"));
            pressKey(Qt::Key_Tab);
            retype(s, F::AgeField, QStringLiteral("36"));
            pressKey(Qt::Key_Tab);
            retype(s, F::MaritalField, QStringLiteral("3"));
            pressKey(Qt::Key_Tab);
            QCOMPARE(s.editCounter(), 3);
            okButton(s)->click();
            QVERIFY(!s.isVisible());
        }
        const ClientRecord stored = fileRecords(session).at(0);
        QCOMPARE(stored.EditCount.str(), std::string("3"));
        QCOMPARE(stored.Marital.str(), std::string("3"));

        home.messages.clear();
        const auto fileBefore = fileRecords(session);
        frmClientInfo again(*home.services);
        QVERIFY(showScreen(again));
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].title, QStringLiteral("Edit Limit Reached"));
        for (int i = 0; i < F::FieldCount; ++i)
            QVERIFY(!fieldOf(again, i)->isEnabled());
        QCOMPARE(focused(), okButton(again));
        leaveWindow(okButton(again));
        QCOMPARE(
            msgPanel(&again)->text(),
            QStringLiteral("Exceeded limits of editing. No further editing is permitted. Press Enter to continue."));
        okButton(again)->click();
        QVERIFY(session.flow.continueFlag);
        QCOMPARE(fileRecords(session), fileBefore);
    }

    void deletedNameLocksTheClient()
    {
        TestHome home;
        Session& session = *home.session;
        // NameDeleted "1" locks the client at open. It shows a "Name Deleted" Information message
        // and disables every field; OK then closes the screen without writing anything.
        ClientRecord client = makeClient("Deleted Name", "111-22-3333");
        client.NameDeleted = "1";
        editStoredClient(session, client);
        const auto fileBefore = fileRecords(session);
        frmClientInfo s(*home.services);
        QVERIFY(showScreen(s));

        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown[0].title, QStringLiteral("Name Deleted"));
        QCOMPARE(
            home.messages.shown[0].text,
            QStringLiteral("This client's name has been deleted.\nEditing this information is no longer permitted."));
        QCOMPARE(home.messages.shown[0].icon, MsgIcon::Information);
        for (int i = 0; i < F::FieldCount; ++i)
            QVERIFY(!fieldOf(s, i)->isEnabled());
        leaveWindow(okButton(s));
        QCOMPARE(msgPanel(&s)->text(), QStringLiteral("Client name has been deleted. No further editing is permitted. "
                                                      "Press Enter to continue."));
        okButton(s)->click();
        QVERIFY(!s.isVisible());
        QCOMPARE(fileRecords(session), fileBefore);
    }
};

QTEST_MAIN(TestFrmClientInfo)
#include "TestFrmClientInfo.moc"
