// Court history: the typing rules, the Enter checks and the laxer "Information OK"
// checks, the modes, cancelling a new client and Alt+Shift+F10.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "IntakeTestSupport.h"
#include "gui/intake/frmClientInfo.h"
#include "gui/intake/frmCourtHistory.h"
#include "gui/kit/MenuRow.h"
#include "gui/kit/ScreenHelpers.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

using F = frmCourtHistory;

QPushButton* okButton(const frmCourtHistory& s)
{
    return menuChoice(&s, 0);
}

QPushButton* cancelButton(const frmCourtHistory& s)
{
    return menuChoice(&s, 1);
}

std::string courtText(const ClientRecord& r)
{
    return r.FirstConviction.str() + "|" + r.TotalArrests.str() + "|" + r.DomesticArrests.str() + "|" +
           r.AlcoholArrests.str() + "|" + r.DrugArrests.str() + "|" + r.AssaultArrests.str();
}

// The new client's entry as client information leaves it: current, not yet counted.
void prepareNewClient(Session& session, const std::string& name)
{
    auto& records = session.records;
    const int n = records.recordCount() + 1;
    ClientRecord r = makeClient(name, "555-66-7777");
    r.Responses = std::string(kItemCount, '0');
    records.entry(n) = r;
    records.setCurrentRecord(n);
}

const QString kConvictionMessage =
    QStringLiteral("Enter a number from 5 to 99 or N for Not Available. Press Enter to continue.");
const QString kArrestMessage =
    QStringLiteral("Enter a number from 0 to 99 or N for Not Available. Press Enter to continue.");

} // namespace

class TestFrmCourtHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }

    // The court screen opens on the current record, which prepareNewClient makes entry 2 after one
    // stored client, and shows that record's name in the label.
    void newClientIsTypedFromTheKeyboard()
    {
        TestHome home;
        Session& session = *home.session;
        storeClient(session, makeClient("Earlier Client", "000-00-0001"));
        prepareNewClient(session, "Jane Roe");
        // The file is captured before the screen runs so the last check can show that OK on a new
        // client writes nothing to the file.
        const auto fileBefore = fileRecords(session);
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        QCOMPARE(s.windowTitle(), QStringLiteral("Court History"));
        QCOMPARE(control<QGroupBox>(&s, QStringLiteral("frCourt"))->title(), QStringLiteral("Pretest"));
        QVERIFY(control<QLabel>(&s, QStringLiteral("lblClientName"))->isVisible());
        QCOMPARE(control<QLabel>(&s, QStringLiteral("lblClientName"))->text(), QStringLiteral("Jane Roe"));
        // A new pretest client starts with every court field empty, and focus starts on the
        // first-conviction field.
        for (int i = 0; i < F::FieldCount; ++i)
            QVERIFY(fieldOf<QLineEdit>(s, i)->text().isEmpty());
        QCOMPARE(focused(), fieldOf<QLineEdit>(s, F::FirstConvictionField));

        // Each value is typed and confirmed with Enter in field order, so each Enter check passes
        // and focus moves on, ending on OK after the sixth field.
        for (const char* value : {"17", "4", "n", "0", "12", "N"}) {
            typeText(QLatin1String(value));
            pressKey(Qt::Key_Return);
        }
        QCOMPARE(focused(), okButton(s));
        pressKey(Qt::Key_Return);

        QVERIFY(!s.isVisible());
        QVERIFY(session.flow.continueFlag);
        QVERIFY(home.messages.shown.empty());
        // Each field is stored padded to two characters and a lower-case n becomes N: typing 17,
        // 4, n, 0, 12, N gives "17|4 |N |0 |12|N ".
        QCOMPARE(courtText(session.records.entry(2)), std::string("17|4 |N |0 |12|N "));
        // The count stays at 1 because the new client is written to entry 2 without being counted.
        QCOMPARE(session.records.recordCount(), 1);
        QCOMPARE(fileRecords(session), fileBefore);
    }

    // Each row types one value into one field and presses Enter; after is what the field holds
    // then, with N in place of a typed n, or empty when the check refuses the value.
    void enterChecks_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after"); // the field after Enter; empty when refused
        QTest::newRow("first conviction 4") << int(F::FirstConvictionField) << "4"
                                            << "";
        QTest::newRow("first conviction 5") << int(F::FirstConvictionField) << "5"
                                            << "5";
        QTest::newRow("first conviction 99") << int(F::FirstConvictionField) << "99"
                                             << "99";
        QTest::newRow("first conviction N") << int(F::FirstConvictionField) << "N"
                                            << "N";
        QTest::newRow("first conviction n") << int(F::FirstConvictionField) << "n"
                                            << "N";
        // The first conviction must be 5 to 99, so both 0 and 4 are refused while 5 and 99 pass.
        QTest::newRow("first conviction 0") << int(F::FirstConvictionField) << "0"
                                            << "";
        QTest::newRow("first conviction NN") << int(F::FirstConvictionField) << "NN"
                                             << "";
        QTest::newRow("total 0") << int(F::TotalArrestsField) << "0"
                                 << "0";
        // Enter refuses a two-digit zero, although the laxer OK check in okChecks accepts 00.
        QTest::newRow("total 00") << int(F::TotalArrestsField) << "00"
                                  << "";
        QTest::newRow("total 99") << int(F::TotalArrestsField) << "99"
                                  << "99";
        QTest::newRow("domestic n") << int(F::DomesticField) << "n"
                                    << "N";
        QTest::newRow("alcohol 1") << int(F::AlcoholField) << "1"
                                   << "1";
        // An empty field is refused too, so Enter cannot skip a field.
        QTest::newRow("drugs empty") << int(F::DrugsField) << ""
                                     << "";
        QTest::newRow("assault 0") << int(F::AssaultField) << "0"
                                   << "0";
        QTest::newRow("assault 00") << int(F::AssaultField) << "00"
                                    << "";
    }
    void enterChecks()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        TestHome home;
        prepareNewClient(*home.session, "Jane Roe");
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        // TabFocusReason moves focus the way Tab would, so the screen's focus handling runs before
        // typing.
        fieldOf<QLineEdit>(s, field)->setFocus(Qt::TabFocusReason);
        typeText(typed);
        pressKey(Qt::Key_Return);

        QCOMPARE(fieldOf<QLineEdit>(s, field)->text(), after);
        const bool accepted = !after.isEmpty();
        if (accepted) {
            QVERIFY(home.messages.shown.empty());
            QCOMPARE(home.messages.beeps, 0);
            // An accepted value moves focus to the next field, or to OK after the assault field,
            // the last one.
            QCOMPARE(focused(), field + 1 < F::FieldCount ? static_cast<QWidget*>(fieldOf<QLineEdit>(s, field + 1))
                                                          : static_cast<QWidget*>(okButton(s)));
        } else {
            // A refused value shows exactly one critical Data Entry Error message and one beep,
            // with the conviction or the arrest wording depending on the field, and focus stays on
            // the field.
            QCOMPARE(home.messages.shown.size(), std::size_t(1));
            QCOMPARE(home.messages.shown[0].title, QStringLiteral("Data Entry Error"));
            QCOMPARE(home.messages.shown[0].icon, MsgIcon::Critical);
            QCOMPARE(home.messages.shown[0].text,
                     field == F::FirstConvictionField ? kConvictionMessage : kArrestMessage);
            QCOMPARE(home.messages.beeps, 1);
            QCOMPARE(focused(), fieldOf<QLineEdit>(s, field));
        }
    }

    // Keys other than digits and N empty the whole field and beep; typing continues afterwards, so
    // "1 3" leaves 3 after one beep, while "1N" passes the keystroke rule untouched and is left
    // for the Enter check.
    void otherKeysEmptyTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key"); // pressed after the typing, 0 for none
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");
        QTest::newRow("Backspace") << "12" << int(Qt::Key_Backspace) << "" << 1;
        QTest::newRow("letter") << "1x" << 0 << "" << 1;
        QTest::newRow("space then digit") << "1 3" << 0 << "3" << 1;
        QTest::newRow("digits and N") << "1N" << 0 << "1N" << 0;
    }
    void otherKeysEmptyTheField()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        TestHome home;
        prepareNewClient(*home.session, "Jane Roe");
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        fieldOf<QLineEdit>(s, F::DomesticField)->setFocus(Qt::TabFocusReason);
        typeText(typed);
        // A key of 0 means the row has no extra key after the typing.
        if (key)
            pressKey(Qt::Key(key));
        QCOMPARE(fieldOf<QLineEdit>(s, F::DomesticField)->text(), after);
        QCOMPARE(home.messages.beeps, beeps);
        QCOMPARE(focused(), fieldOf<QLineEdit>(s, F::DomesticField));
    }

    // Each row fills all six fields and presses OK; failing is the index of the field that should
    // be refused, and stored is the expected courtText when all pass.
    void okChecks_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("failing"); // -1 when all pass
        QTest::addColumn<QString>("stored");
        QTest::newRow("00 passes on OK") << QStringList{QStringLiteral("18"), QStringLiteral("00"),
                                                        QStringLiteral("0"),  QStringLiteral("N"),
                                                        QStringLiteral("1"),  QStringLiteral("99")}
                                         << -1 << QStringLiteral("18|00|0 |N |1 |99");
        QTest::newRow("n is stored as N") << QStringList{QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n"),
                                                         QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("n")}
                                          << -1 << QStringLiteral("N |N |N |N |N |N ");
        QTest::newRow("first conviction 0")
            << QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}
            << 0 << QStringLiteral("");
        QTest::newRow("first conviction 4")
            << QStringList{QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}
            << 0 << QStringLiteral("");
        // Both the drug and the assault fields are empty, yet only field 4 is reported, so the
        // first failing field in order wins and only one message is shown.
        QTest::newRow("drug field empty") << QStringList{QStringLiteral("20"), QStringLiteral("1"), QStringLiteral("1"),
                                                         QStringLiteral("1"),  QStringLiteral(""),  QStringLiteral("")}
                                          << 4 << QStringLiteral("");
        QTest::newRow("all empty") << QStringList{QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                                                  QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}
                                   << 0 << QStringLiteral("");
    }
    void okChecks()
    {
        QFETCH(QStringList, values);
        QFETCH(int, failing);
        QFETCH(QString, stored);
        TestHome home;
        Session& session = *home.session;
        prepareNewClient(session, "Jane Roe");
        const std::string before = courtText(session.records.current());
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        // As Tab would leave them: no Enter check on the way.
        for (int i = 0; i < F::FieldCount; ++i)
            fieldOf<QLineEdit>(s, i)->setText(values[i]);
        okButton(s)->setFocus(Qt::TabFocusReason);
        // Space on the focused OK button presses it, as Enter does.
        pressKey(Qt::Key_Space);

        if (failing < 0) {
            QVERIFY(!s.isVisible());
            QVERIFY(session.flow.continueFlag);
            QVERIFY(home.messages.shown.empty());
            // On success OK stores the values padded to two characters, for example "0" becomes "0
            // " and "00" stays "00".
            QCOMPARE(QString::fromStdString(courtText(session.records.current())), stored);
        } else {
            QVERIFY(s.isVisible());
            QVERIFY(!session.flow.continueFlag);
            QCOMPARE(shownTexts(home.messages),
                     QStringList{failing == F::FirstConvictionField ? kConvictionMessage : kArrestMessage});
            // A refused field is emptied, takes focus, and the record keeps its values from before
            // the screen.
            QCOMPARE(focused(), fieldOf<QLineEdit>(s, failing));
            QVERIFY(fieldOf<QLineEdit>(s, failing)->text().isEmpty());
            QCOMPARE(courtText(session.records.current()), before);
        }
    }

    void enteringAFieldShowsItsHelpAndBoldLabel()
    {
        TestHome home;
        prepareNewClient(*home.session, "Jane Roe");
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        // Focusing each field in turn shows that field's help text and makes only its own label
        // bold.
        for (int i = 0; i < F::FieldCount; ++i) {
            fieldOf<QLineEdit>(s, i)->setFocus(Qt::TabFocusReason);
            QCOMPARE(msgPanel(&s)->text(), F::helpText(i));
            for (int j = 0; j < F::FieldCount; ++j)
                QCOMPARE(control<QLabel>(&s, fieldLabelName(j))->font().bold(), i == j);
        }
        // Moving to Cancel shows the Cancel help and clears the bold from the last field's label.
        cancelButton(s)->setFocus(Qt::TabFocusReason);
        QCOMPARE(msgPanel(&s)->text(), QStringLiteral("Cancel information input and return to Main Menu."));
        QVERIFY(!control<QLabel>(&s, fieldLabelName(F::AssaultField))->font().bold());
    }

    void cancelledNewClientLeavesNoTrace()
    {
        // Through both intake screens, as the add flow runs them.
        TestHome home;
        Session& session = *home.session;
        storeClient(session, makeClient("Earlier Client", "000-00-0001"));
        const auto fileBefore = fileRecords(session);
        const auto tableBefore = tableRecords(session);
        {
            // The scoped block lets the client information screen be destroyed before the court
            // screen is built, as the add flow runs them one after another.
            frmClientInfo info(*home.services);
            QVERIFY(showScreen(info));
            // Seven values, each confirmed with Enter, then one more Enter presses OK; with one
            // stored client the new client becomes current record 2.
            for (const char* value : {"Jane Roe", "123-45-6789", "42", "2", "3", "5", "2"}) {
                typeText(QLatin1String(value));
                pressKey(Qt::Key_Return);
            }
            pressKey(Qt::Key_Return);
            QVERIFY(session.flow.continueFlag);
            QCOMPARE(session.records.currentRecord(), 2);
        }
        // Clears the flag that client information set, so the check after Cancel sees only what
        // the court screen leaves.
        session.flow.continueFlag = false;
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        QCOMPARE(control<QLabel>(&s, QStringLiteral("lblClientName"))->text(), QStringLiteral("Jane Roe"));
        typeText(QStringLiteral("20"));
        pressKey(Qt::Key_Return);
        cancelButton(s)->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Return);

        QVERIFY(!s.isVisible());
        QVERIFY(!session.flow.continueFlag);
        // Cancel on a new client blanks its entry field by field, moves the current record back to
        // 1, and leaves the count, the client list, the file and the table as they were.
        const ClientRecord& r = session.records.entry(2);
        for (const std::string& blank :
             {r.Name.trimmed(), r.SSN.trimmed(), r.Age.trimmed(), r.Gender.trimmed(), r.Race.trimmed(),
              r.Education.trimmed(), r.Marital.trimmed(), r.TestDate.trimmed(), r.Responses.trimmed(),
              r.EditCount.trimmed(), r.NameDeleted.trimmed()})
            QCOMPARE(blank, std::string());
        QCOMPARE(session.records.currentRecord(), 1);
        QCOMPARE(session.records.recordCount(), 1);
        QCOMPARE(session.clientListEntries().size(), std::size_t(1));
        QCOMPARE(fileRecords(session), fileBefore);
        QCOMPARE(tableRecords(session), tableBefore);
        QVERIFY(home.messages.shown.empty());
    }

    void buttonsAnswerOnlyEnterAndSpace_data() { buttonKeyRows(); }
    void buttonsAnswerOnlyEnterAndSpace()
    {
        QFETCH(int, button);
        QFETCH(int, key);
        QFETCH(bool, presses);
        TestHome home;
        // The flag starts true so that a real press, which leaves it false, can be told apart from
        // an ignored key, which leaves it true.
        home.session->flow.continueFlag = true;
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        QPushButton* pressed = menuChoice(&s, button);
        pressed->setFocus(Qt::TabFocusReason);
        // The help text is saved so the test can show that an ignored key does not change it.
        const QString help = msgPanel(&s)->text();

        pressKey(Qt::Key(key));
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
        // With no stored clients, prepareNewClient places the new client at entry 1.
        prepareNewClient(session, "Jane Roe");
        session.flow.continueFlag = true;
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        typeText(QStringLiteral("20"));
        // Escape is one of the other keys: it empties the field and beeps.
        pressKey(Qt::Key_Escape);
        QVERIFY(s.isVisible());
        QCOMPARE(fieldOf<QLineEdit>(s, F::FirstConvictionField)->text(), QString());
        QCOMPARE(home.messages.beeps, 1);

        // As "Cancel Input": the new client is blanked.
        s.close();
        QVERIFY(!s.isVisible());
        QVERIFY(!session.flow.continueFlag);
        QCOMPARE(session.records.entry(1).Name.trimmed(), std::string());
        QCOMPARE(session.records.currentRecord(), 1);
    }

    void posttestStartsFromThePretestCopy()
    {
        TestHome home;
        Session& session = *home.session;
        // Loading the posttest file switches the screen to posttest mode, which titles the frame
        // Posttest and fills the fields from the pretest copy.
        session.loadRecordFile(Mode::Posttest);
        ClientRecord pretest = makeClient("Pat Pretest", "999-88-7777");
        pretest.FirstConviction = "22";
        pretest.TotalArrests = "5 ";
        session.records.pretestCopy = pretest;
        prepareNewClient(session, "Pat Pretest");
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));

        QCOMPARE(control<QGroupBox>(&s, QStringLiteral("frCourt"))->title(), QStringLiteral("Posttest"));
        // The first two values come from the pretest copy, with the padded "5 " shown trimmed as
        // "5"; the other four are what makeClient put in the copy.
        const QStringList expected{QStringLiteral("22"), QStringLiteral("5"), QStringLiteral("0"),
                                   QStringLiteral("2"),  QStringLiteral("N"), QStringLiteral("1")};
        for (int i = 0; i < F::FieldCount; ++i)
            QCOMPARE(fieldOf<QLineEdit>(s, i)->text(), expected[i]);
        QCOMPARE(focused(), fieldOf<QLineEdit>(s, F::FirstConvictionField));
    }

    void scanReviewShowsTheScannedValues()
    {
        TestHome home;
        Session& session = *home.session;
        // In scan-edit mode the fields show the scanned record and focus goes straight to OK.
        session.records.ScanEditMode = true;
        prepareNewClient(session, "Sam Scanned");
        session.records.current().TotalArrests = "N";
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        QCOMPARE(fieldOf<QLineEdit>(s, F::FirstConvictionField)->text(), QStringLiteral("19"));
        QCOMPARE(fieldOf<QLineEdit>(s, F::TotalArrestsField)->text(), QStringLiteral("N"));
        // OK here sets the flag but writes nothing to the file; the record is saved later with the
        // answers.
        QCOMPARE(focused(), okButton(s));
        pressKey(Qt::Key_Return);
        QVERIFY(session.flow.continueFlag);
        QVERIFY(fileRecords(session).empty()); // saved later, with the answers
    }

    void editingStoresEvenWithoutChange()
    {
        TestHome home;
        Session& session = *home.session;
        editStoredClient(session, makeClient("John Smith", "111-22-3333"));
        // What the earlier edit screens changed in the list reaches the file with this save.
        session.records.current().Age = "44";
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        // An edited client's fields are filled from the stored record, and focus starts on OK.
        QCOMPARE(fieldOf<QLineEdit>(s, F::DrugsField)->text(), QStringLiteral("N"));
        QCOMPARE(focused(), okButton(s));
        pressKey(Qt::Key_Return);

        QVERIFY(!s.isVisible());
        QVERIFY(session.flow.continueFlag);
        QCOMPARE(fileRecords(session).at(0), session.records.current());
        QCOMPARE(fileRecords(session).at(0).Age.trimmed(), std::string("44"));
        QCOMPARE(tableRecords(session).at(0).Age.trimmed(), std::string("44"));
    }

    void editingStoresAChangedValue()
    {
        TestHome home;
        Session& session = *home.session;
        editStoredClient(session, makeClient("John Smith", "111-22-3333"));
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        fieldOf<QLineEdit>(s, F::AlcoholField)->setFocus(Qt::TabFocusReason);
        typeText(QStringLiteral("7"));
        pressKey(Qt::Key_Return);
        okButton(s)->click();

        // The 7 typed and confirmed with Enter reaches both the file and the table, padded to "7
        // ".
        QCOMPARE(fileRecords(session).at(0).AlcoholArrests.str(), std::string("7 "));
        QCOMPARE(tableRecords(session).at(0).AlcoholArrests.str(), std::string("7 "));
    }

    void cancelWhileEditingKeepsTheClient()
    {
        TestHome home;
        Session& session = *home.session;
        editStoredClient(session, makeClient("John Smith", "111-22-3333"));
        const ClientRecord before = session.records.current();
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        fieldOf<QLineEdit>(s, F::AlcoholField)->setFocus(Qt::TabFocusReason);
        // The 7 is typed but not confirmed; Cancel then leaves the record, the current record
        // number and the file as they were.
        typeText(QStringLiteral("7"));
        cancelButton(s)->click();

        QVERIFY(!session.flow.continueFlag);
        QCOMPARE(session.records.current(), before);
        QCOMPARE(session.records.currentRecord(), 1);
        QCOMPARE(fileRecords(session).at(0), before);
    }

    // Both flag values are run because Alt+Shift+F10 must leave the flag exactly as it found it.
    void altShiftF10ClosesLeavingTheFlag_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::newRow("flag true") << true;
        QTest::newRow("flag false") << false;
    }
    void altShiftF10ClosesLeavingTheFlag()
    {
        QFETCH(bool, flag);
        TestHome home;
        Session& session = *home.session;
        prepareNewClient(session, "Jane Roe");
        const ClientRecord before = session.records.current();
        session.flow.continueFlag = flag;
        frmCourtHistory s(*home.services);
        QVERIFY(showScreen(s));
        typeText(QStringLiteral("20"));
        pressKey(Qt::Key_Return);
        // Alt+Shift+F10 closes the screen without storing the accepted 20 and without changing the
        // current record or the flag.
        pressKey(Qt::Key_F10, Qt::AltModifier | Qt::ShiftModifier);

        QVERIFY(!s.isVisible());
        QCOMPARE(session.flow.continueFlag, flag);
        QCOMPARE(session.records.current(), before);
        QCOMPARE(session.records.currentRecord(), 1);
    }
};

QTEST_MAIN(TestFrmCourtHistory)
#include "TestFrmCourtHistory.moc"
