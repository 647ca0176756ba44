/*
 * Drives the double-entry verification form by key clicks on a saved client's answers, then checks
 * what ends up in memory, in the record file and in the pretest database table. A Fixture stores
 * record 1 with a first set of answers before its form opens. The test types a second entry, one
 * character per item, and the form compares it with the stored string. Items that differ are
 * visited again in a correction pass, and those entries become the saved answers; if nothing
 * differs the form finishes at once. The message recorder and beep count on TestHome show what the
 * user was told.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "SampleClients.h"
#include "core/records/RecordFile.h"
#include "gui/administer/frmVerify.h"
#include "gui/kit/ScreenHelpers.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

// A valid answer for every item, as the sheet's sections allow.
std::string answersOnSheet(int seed)
{
    // Builds 147 digits, one per item, where items 1–88 and 122–131 take 0–2 and all others take
    // 0–4; with seed 5, for example, item 50 gives 250 % 3 = 1 and item 90 gives 450 % 5 = 0.
    std::string s;
    for (int item = 1; item <= 147; ++item) {
        const int highest = (item <= 88 || (item >= 122 && item <= 131)) ? 2 : 4;
        s += static_cast<char>('0' + (item * seed) % (highest + 1));
    }
    return s;
}

// Each test builds its own Fixture, so each case gets its own TestHome with one committed client
// record in it.
class Fixture
{
public:
    // Record 1, a saved pretest client with these answers, selected for verification.
    explicit Fixture(const std::string& responses)
    {
        RecordStore& store = home.session->records;
        // Edit mode stays off while the record is saved and committed and is switched on only
        // afterward, which is the state the form is opened in; several tests check that it is off
        // again once the form closes.
        store.EditMode = false;
        store.setCurrentRecord(1);
        // The id "555" is what tableResponses later looks up in the database table.
        store.current() = olp::test::clientRecord(
            {.name = "VERIFY CLIENT", .id = "555", .tadmin = "1", .responses = responses, .nameDeleted = "0"});
        store.SaveClientRecord(1);
        store.CommitNewRecord();
        store.EditMode = true;
    }

    RecordStore& store() { return home.session->records; }
    // Reads the record file back from disk, so checks see what was written rather than the
    // in-memory copy; at(0) throws if the file holds no record.
    ClientRecord fileRecord() { return RecordFile(store().recordFilePath()).readAll().at(0); }
    // Looks the client up by the id given in the constructor; the result is dereferenced without a
    // check, so the row must already exist.
    std::string tableResponses() { return home.session->database.findFirstBySSN("555")->record.Responses.str(); }

    std::unique_ptr<frmVerify> open()
    {
        auto form = std::make_unique<frmVerify>(*home.services);
        form->show();
        form->activateWindow();
        // A form that never becomes active only logs a warning; the key clicks and focus checks
        // that follow then show whether it matters.
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the form did not become active");
        return form;
    }

    TestHome home;
};

QGroupBox* fraVerify(const frmVerify& form)
{
    return control<QGroupBox>(&form, QStringLiteral("fraVerify"));
}

QGroupBox* fraPrevQuestion(const frmVerify& form)
{
    return control<QGroupBox>(&form, QStringLiteral("fraPrevQuestion"));
}

QLabel* lblCurQuestion(const frmVerify& form)
{
    return control<QLabel>(&form, QStringLiteral("lblCurQuestion"));
}

QLineEdit* txtCurQuestion(const frmVerify& form)
{
    return control<QLineEdit>(&form, QStringLiteral("txtCurQuestion"));
}

QLabel* lblPrevQuestion(const frmVerify& form)
{
    return control<QLabel>(&form, QStringLiteral("lblPrevQuestion"));
}

QLineEdit* txtPrevQuestion(const frmVerify& form)
{
    return control<QLineEdit>(&form, QStringLiteral("txtPrevQuestion"));
}

QPushButton* cmdCancel(const frmVerify& form)
{
    return control<QPushButton>(&form, QStringLiteral("cmdCancel"));
}

QLabel* pnlMessage(const frmVerify& form)
{
    return control<QLabel>(&form, QStringLiteral("pnlMessage"));
}

// Sends each character as one key click to the current-answer box, looked up again for every key;
// the form advances after each accepted key, so n characters fill n items in order.
void type(frmVerify& form, const std::string& keys)
{
    for (char c : keys)
        QTest::keyClick(txtCurQuestion(form), c);
}

} // namespace

class TestFrmVerify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }
    void opensOnTheFirstItem();
    void sameAnswersNeedNoCorrection();
    void oneDifferenceIsCorrected();
    void correctionPassWalksOnlyDifferingItems();
    void trailingBlanksCountAsDifferences();
    void backspaceStepsBack();
    void allowedDigitsBySection_data();
    void allowedDigitsBySection();
    void cancelInCorrectionPassStoresNothing();
    void failedSaveOffersAnotherTry_data();
    void failedSaveOffersAnotherTry();
};

void TestFrmVerify::opensOnTheFirstItem()
{
    Fixture f(answersOnSheet(3));
    auto form = f.open();
    QCOMPARE(form->windowTitle(), QStringLiteral("Test Data Input Verification"));
    QCOMPARE(fraVerify(*form)->title(), QStringLiteral("Data Verification"));
    QCOMPARE(lblCurQuestion(*form)->text(), QStringLiteral("Question #1"));
    QVERIFY(fraPrevQuestion(*form)->isHidden());
    QCOMPARE(pnlMessage(*form)->text(),
             QStringLiteral("Enter response data from answer sheet. Press Backspace for previous question."));
    QCOMPARE(form->focusWidget(), txtCurQuestion(*form));
    // The second entry starts as 147 '0' characters, and the first pass visits every item.
    QCOMPARE(form->secondEntry(), std::string(147, '0'));
    QCOMPARE(form->visitList().size(), std::size_t(147));

    // Tab moves focus to Cancel and replaces the prompt with one about cancelling.
    QTest::keyClick(txtCurQuestion(*form), Qt::Key_Tab);
    QCOMPARE(form->focusWidget(), cmdCancel(*form));
    QCOMPARE(pnlMessage(*form)->text(),
             QStringLiteral("Press Enter to Cancel Data Verification and return to Main Menu"));
    // Other keys on the button do nothing.
    QTest::keyClick(cmdCancel(*form), Qt::Key_A);
    QVERIFY(form->isVisible());
}

void TestFrmVerify::sameAnswersNeedNoCorrection()
{
    const std::string stored = answersOnSheet(5);
    Fixture f(stored);
    auto form = f.open();
    // Typing the stored answers back exactly ends the pass: the form closes accepted after a
    // single OK message, with no correction pass, and both the memory and file copies keep the
    // stored string.
    type(*form, stored);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
    QCOMPARE(f.home.messages.shown[0].title, QStringLiteral("Data Verification."));
    QCOMPARE(f.home.messages.shown[0].text, QStringLiteral("Data Verification complete. No corrections needed."));
    QCOMPARE(f.home.messages.shown[0].buttons, MsgButtons::Ok);
    QCOMPARE(f.store().current().Responses.str(), stored);
    QCOMPARE(f.fileRecord().Responses.str(), stored);
    QCOMPARE(f.store().EditMode, false);
    QCOMPARE(f.home.messages.beeps, 0);
}

void TestFrmVerify::oneDifferenceIsCorrected()
{
    const std::string stored = answersOnSheet(5);
    Fixture f(stored);
    // Taken before the form opens, so the end can show that saving updated the existing row
    // instead of adding one.
    const int rowsBefore = f.home.session->database.rowCount();
    auto form = f.open();
    std::string second = stored;
    // Item 50 (index 49) gets another allowed digit: '1' becomes '2' and anything else becomes
    // '1', both inside the 0–2 range of items 1–88.
    second[49] = stored[49] == '1' ? '2' : '1';
    type(*form, second);

    QVERIFY(form->isVisible());
    QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
    QCOMPARE(f.home.messages.shown[0].title, QStringLiteral("Data Corrections"));
    QCOMPARE(f.home.messages.shown[0].text,
             QStringLiteral("Data Correction needed. Please correct the following questions."));
    QVERIFY(form->correcting());
    // Only the one differing item is left to visit.
    QCOMPARE(form->visitList(), std::vector<int>{50});
    QCOMPARE(lblCurQuestion(*form)->text(), QStringLiteral("Question #50"));
    QVERIFY(fraPrevQuestion(*form)->isHidden());
    QCOMPARE(form->focusWidget(), txtCurQuestion(*form));
    // Nothing is stored before the correction pass ends.
    QCOMPARE(f.fileRecord().Responses.str(), stored);

    // The third entry decides, whichever of the two it agrees with.
    type(*form, "0");
    QVERIFY(!form->isVisible());
    QCOMPARE(f.home.messages.shown.size(), std::size_t(2));
    QCOMPARE(f.home.messages.shown[1].title, QStringLiteral("Data Verification"));
    QCOMPARE(f.home.messages.shown[1].text, QStringLiteral("Data Verification complete."));
    std::string expected = stored;
    expected[49] = '0';
    QCOMPARE(f.store().current().Responses.str(), expected);
    QCOMPARE(f.fileRecord().Responses.str(), expected);
    // The client's pretest row is updated, not added again.
    QCOMPARE(f.tableResponses(), expected);
    QCOMPARE(f.home.session->database.rowCount(), rowsBefore);
    QCOMPARE(f.store().EditMode, false);
}

void TestFrmVerify::correctionPassWalksOnlyDifferingItems()
{
    const std::string stored = answersOnSheet(5);
    Fixture f(stored);
    auto form = f.open();
    std::string second = stored;
    // Flips items 3, 90 and 147 between '0' and '1', one item from each of the three sections.
    for (int item : {3, 90, 147})
        second[static_cast<std::size_t>(item - 1)] = stored[static_cast<std::size_t>(item - 1)] == '0' ? '1' : '0';
    type(*form, second);
    QCOMPARE(form->visitList(), (std::vector<int>{3, 90, 147}));
    // Answering item 3 jumps straight to the next differing item, 90, and the previous-question
    // box shows item 3 with its new answer.
    type(*form, "1");
    QCOMPARE(lblCurQuestion(*form)->text(), QStringLiteral("Question #90"));
    QVERIFY(!fraPrevQuestion(*form)->isHidden());
    QCOMPARE(lblPrevQuestion(*form)->text(), QStringLiteral("Question #3"));
    QCOMPARE(txtPrevQuestion(*form)->text(), QStringLiteral("1"));
    // The correction pass keeps the per-item rule: "3" on a True/False item is refused.
    QTest::keyClick(txtCurQuestion(*form), Qt::Key_Backspace);
    QCOMPARE(lblCurQuestion(*form)->text(), QStringLiteral("Question #3"));
    QVERIFY(fraPrevQuestion(*form)->isHidden());
    type(*form, "3");
    QCOMPARE(f.home.messages.beeps, 1);
    // '2' fixes item 3, '4' answers item 90 and '3' answers item 147, the last visited item, which
    // ends the pass and writes the file; every other item keeps the second entry, which there
    // equals the stored answers.
    type(*form, "2");
    type(*form, "4");
    type(*form, "3");
    std::string expected = second;
    expected[2] = '2';
    expected[89] = '4';
    expected[146] = '3';
    QCOMPARE(f.fileRecord().Responses.str(), expected);
}

void TestFrmVerify::trailingBlanksCountAsDifferences()
{
    // An incomplete stored string: the last seven answers are blanks.
    const std::string full = answersOnSheet(7);
    // Items 141–147 are stored as spaces, so a second entry of '0' differs from each of them and
    // all seven are visited again.
    const std::string stored = full.substr(0, 140) + std::string(7, ' ');
    Fixture f(stored);
    auto form = f.open();
    type(*form, full.substr(0, 140) + std::string(7, '0'));
    QCOMPARE(form->visitList(), (std::vector<int>{141, 142, 143, 144, 145, 146, 147}));
    // The third entry supplies the real last seven answers, so the saved string matches the full
    // sheet in both the file and the table.
    type(*form, full.substr(140));
    QCOMPARE(f.fileRecord().Responses.str(), full);
    QCOMPARE(f.tableResponses(), full);
}

void TestFrmVerify::backspaceStepsBack()
{
    Fixture f(answersOnSheet(3));
    auto form = f.open();
    // Backspace on the first item has nowhere to go: it beeps once and the position stays at 1.
    QTest::keyClick(txtCurQuestion(*form), Qt::Key_Backspace);
    QCOMPARE(f.home.messages.beeps, 1);
    QCOMPARE(form->position(), 1);

    // Ten keys answer items 1–10, leaving item 10 as '1' and item 9 as '0'.
    type(*form, "1212121201");
    QCOMPARE(lblCurQuestion(*form)->text(), QStringLiteral("Question #11"));
    QCOMPARE(lblPrevQuestion(*form)->text(), QStringLiteral("Question #10"));
    QCOMPARE(txtPrevQuestion(*form)->text(), QStringLiteral("1"));
    QTest::keyClick(txtCurQuestion(*form), Qt::Key_Backspace);
    QCOMPARE(lblCurQuestion(*form)->text(), QStringLiteral("Question #10"));
    QCOMPARE(lblPrevQuestion(*form)->text(), QStringLiteral("Question #9"));
    QCOMPARE(txtPrevQuestion(*form)->text(), QStringLiteral("0"));
    // Answering item 10 again overwrites it with '2' and moves on; item 11 still holds its initial
    // '0', which gives the eleven characters below.
    type(*form, "2");
    QCOMPARE(form->secondEntry().substr(0, 11), std::string("12121212020"));
    QCOMPARE(lblCurQuestion(*form)->text(), QStringLiteral("Question #11"));

    // Back to the first item: the previous-question box goes away.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(txtCurQuestion(*form), Qt::Key_Backspace);
    // Ten backspaces from item 11 land exactly on item 1, so none was taken on item 1 itself and
    // the beep count stays at 1.
    QCOMPARE(form->position(), 1);
    QVERIFY(fraPrevQuestion(*form)->isHidden());
    QCOMPARE(f.home.messages.beeps, 1);
    QCOMPARE(txtCurQuestion(*form)->text(), QString());
}

void TestFrmVerify::allowedDigitsBySection_data()
{
    // Rows probe each section edge, 88/89, 121/122 and 131/132, where the highest allowed digit
    // switches between 2 and 4; 5, a letter and a space are refused wherever they are tried.
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("3 on item 5") << 5 << "3" << false;
    QTest::newRow("2 on item 88") << 88 << "2" << true;
    QTest::newRow("3 on item 88") << 88 << "3" << false;
    QTest::newRow("3 on item 89") << 89 << "3" << true;
    QTest::newRow("3 on item 100") << 100 << "3" << true;
    QTest::newRow("4 on item 121") << 121 << "4" << true;
    QTest::newRow("3 on item 122") << 122 << "3" << false;
    QTest::newRow("3 on item 131") << 131 << "3" << false;
    QTest::newRow("4 on item 132") << 132 << "4" << true;
    QTest::newRow("5 on item 100") << 100 << "5" << false;
    QTest::newRow("5 on item 140") << 140 << "5" << false;
    QTest::newRow("letter") << 100 << "a" << false;
    QTest::newRow("blank") << 1 << " " << false;
}

void TestFrmVerify::allowedDigitsBySection()
{
    QFETCH(int, item);
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    Fixture f(std::string(147, '0'));
    auto form = f.open();
    // Fills the items before the tested one with '0', which every section allows, to bring the
    // form to that item.
    type(*form, std::string(static_cast<std::size_t>(item - 1), '0'));
    QCOMPARE(form->position(), item);
    type(*form, key.toStdString());
    QCOMPARE(f.home.messages.beeps, accepted ? 0 : 1);
    QCOMPARE(form->position(), accepted ? item + 1 : item);
    // A refused key beeps, keeps the position and leaves the initial '0' in place.
    QCOMPARE(form->secondEntry()[static_cast<std::size_t>(item - 1)], accepted ? key.at(0).toLatin1() : '0');
}

void TestFrmVerify::cancelInCorrectionPassStoresNothing()
{
    const std::string stored = answersOnSheet(5);
    Fixture f(stored);
    // A copy of the whole record, compared with == after cancelling against both the memory copy
    // and the file.
    const ClientRecord before = f.store().current();
    auto form = f.open();
    std::string second = stored;
    second[0] = stored[0] == '1' ? '2' : '1';
    type(*form, second);
    QVERIFY(form->correcting());
    QTest::keyClick(txtCurQuestion(*form), Qt::Key_Tab);
    QCOMPARE(form->focusWidget(), cmdCancel(*form));
    // Return on the focused Cancel button rejects the form in mid-pass; the only message is the
    // correction notice, and the record, the file and the table all keep the stored answers.
    QTest::keyClick(cmdCancel(*form), Qt::Key_Return);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
    QVERIFY(f.store().current() == before);
    QVERIFY(f.fileRecord() == before);
    QCOMPARE(f.tableResponses(), stored);
    QCOMPARE(f.store().EditMode, false);
}

void TestFrmVerify::failedSaveOffersAnotherTry_data()
{
    QTest::addColumn<bool>("tryAgain");
    QTest::newRow("OK saves once the database is back") << true;
    QTest::newRow("Cancel keeps the stored answers") << false;
}

void TestFrmVerify::failedSaveOffersAnotherTry()
{
    QFETCH(bool, tryAgain);
    const std::string stored = answersOnSheet(5);
    Fixture f(stored);
    auto form = f.open();
    std::string second = stored;
    // Only item 10 differs between the two entries, so the correction pass visits only that item.
    second[9] = stored[9] == '1' ? '2' : '1';
    type(*form, second);
    QVERIFY(form->correcting());

    // The database goes away (another program holds it) just as the corrections are saved.
    f.home.session->database.close();
    // Answers for the next two message boxes: the first failure notice is answered OK to try
    // again, and the second gets OK or Cancel from the data row.
    f.home.messages.answers = {MsgAnswer::Ok, tryAgain ? MsgAnswer::Ok : MsgAnswer::Cancel};
    int failures = 0;
    // Counts only the save-failure notices; while the second one is up the database is reopened,
    // so an OK retry then succeeds, while Cancel gives up and keeps the stored answers.
    f.home.messages.onShow = [&](const ShownMessage& m) {
        if (!m.text.startsWith(QStringLiteral("The verified answers could not be saved.")))
            return;
        QCOMPARE(m.buttons, MsgButtons::OkCancel);
        if (++failures == 2)
            f.home.session->openPretestDatabase();
    };
    // Typing the second entry's digit again makes item 10 agree with it, so a successful save
    // stores the second entry.
    type(*form, std::string(1, second[9]));

    QVERIFY(!form->isVisible());
    QCOMPARE(failures, 2);
    const std::string expected = tryAgain ? second : stored;
    QCOMPARE(f.store().current().Responses.str(), expected);
    QCOMPARE(f.fileRecord().Responses.str(), expected);
    QCOMPARE(f.tableResponses(), expected);
    // The messages are the correction notice, two failure notices and, after a successful retry,
    // the completion notice.
    QCOMPARE(f.home.messages.shown.size(), std::size_t(tryAgain ? 4 : 3));
    if (tryAgain)
        QCOMPARE(f.home.messages.lastText(), QStringLiteral("Data Verification complete."));
}

QTEST_MAIN(TestFrmVerify)
#include "TestFrmVerify.moc"
