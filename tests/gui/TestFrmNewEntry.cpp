/*
 * Drives the client-response entry form through simulated keys and clicks against a prepared
 * session, then checks the grids it builds, its answer buffer, and what reaches the record store,
 * the record file and the database. Fixture owns a TestHome, and its constructors choose the
 * question bank. newClient or existingClient must run before open, so the form finds a current
 * client, and fileRecord reads back what a save wrote. The free helpers send each key to whichever
 * widget holds focus, because the form moves focus between grids and buttons as items are
 * answered. Beeps and messages are counted on home.messages, and the tests use those counts to
 * tell accepted keys from refused ones.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>

#include "GuiTestSupport.h"
#include "SampleClients.h"
#include "core/records/RecordFile.h"
#include "gui/administer/AnswerGrid.h"
#include "gui/administer/AnswerType.h"
#include "gui/administer/frmNewEntry.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/kit/ScreenOpener.h"
#include "gui/shell/ScreenRegistry.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

// A question bank whose English table holds one row per Answer2 text, IDs from 1.
void writeBank(const std::string& path, const std::vector<std::string>& answer2)
{
    // Removing the file first makes CREATE TABLE start on an empty file, so a bank left by an
    // earlier call is replaced rather than added to.
    std::filesystem::remove(path);
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE English (ID INTEGER, TestQuestion TEXT, ANSWER1 TEXT, ANSWER2 TEXT, ANSWER3 TEXT)");
    // All inserts run in one transaction through one prepared statement. Calling reset after each
    // exec lets the statement be bound and run again.
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT INTO English VALUES (?, ?, ?, ?, NULL)");
    for (std::size_t i = 0; i < answer2.size(); ++i) {
        // IDs are 1-based, so the third text becomes row 3, item 3. ANSWER1 is always True and
        // ANSWER3 is NULL; only ANSWER2 varies.
        insert.bind(1, static_cast<int>(i + 1));
        insert.bind(2, "Item " + std::to_string(i + 1));
        insert.bind(3, "True");
        insert.bind(4, answer2[i]);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

// A valid answer for every item: cycles through the digits each section allows.
std::string intendedSheet()
{
    std::string s;
    for (int item = 1; item <= 147; ++item) {
        // Items 1 to 88 and 122 to 131 allow digits up to 2, and the rest allow digits up to 4,
        // matching the two- and four-column grids checked below.
        const int highest = (item <= 88 || (item >= 122 && item <= 131)) ? 2 : 4;
        // Worked example: item 1 gives 7 % 3 = 1, so '1'; item 89 gives 623 % 5 = 3, so '3'. Every
        // character is a digit no higher than its item allows.
        s += static_cast<char>('0' + (item * 7) % (highest + 1));
    }
    return s;
}

class Fixture
{
public:
    // The program folder's own question bank, built from the sample set.
    Fixture() = default;
    // A question bank of our own, one item per Answer2 text.
    explicit Fixture(const std::vector<std::string>& answer2) { writeBank(home.session->paths.questionBank, answer2); }

    RecordStore& store() { return home.session->records; }

    // Entry record count + 1 set up as client information leaves a new pretest client.
    ClientRecord& newClient(const std::string& responses = std::string(147, '0'))
    {
        // Both flags start false here. existingClient and cancelNewTestBlanksClient set them
        // afterwards when a test needs them.
        store().EditMode = false;
        store().ScanEditMode = false;
        // One past the last record selects a slot not yet counted; with no records saved, that is
        // record 1.
        store().setCurrentRecord(store().recordCount() + 1);
        ClientRecord& r = store().current();
        // The assignment goes through the reference into the store's current record, which is the
        // record the form reads.
        r = olp::test::clientRecord({.name = "TEST CLIENT",
                                     .id = "123-45-6789",
                                     .age = "30",
                                     .codes = "1",
                                     .testDate = "01/02/2024",
                                     .tadmin = "1",
                                     .court = {"", "3", "", "", "", ""},
                                     .responses = responses,
                                     .editCount = "0",
                                     .nameDeleted = "0"});
        return r;
    }

    // A saved and counted pretest client, then selected for editing.
    ClientRecord& existingClient(const std::string& responses)
    {
        newClient(responses);
        // Saving writes the record and committing counts it, so the client already exists.
        // EditMode is then set true for the form that opens next.
        store().SaveClientRecord(store().currentRecord());
        store().CommitNewRecord();
        store().EditMode = true;
        return store().current();
    }

    std::unique_ptr<frmNewEntry> open(bool waitActive = true)
    {
        auto form = std::make_unique<frmNewEntry>(*home.services);
        form->show();
        form->activateWindow();
        // Tests where the form closes itself while loading pass false, because such a form may
        // never become active.
        if (waitActive && !QTest::qWaitForWindowActive(form.get()))
            qWarning("the form did not become active");
        return form;
    }

    ClientRecord fileRecord(int n)
    {
        // n is 1-based, and each call reads the whole file. at() throws when the file holds fewer
        // than n records.
        return RecordFile(store().recordFilePath()).readAll().at(static_cast<std::size_t>(n - 1));
    }

    TestHome home;
};

// Keys go wherever the form has put the focus, as they would from a keyboard.
void type(frmNewEntry& form, const QString& keys)
{
    // Focus is looked up again for every key, because an answer can move it to the next grid in
    // the middle of the string.
    for (QChar c : keys)
        QTest::keyClick(form.focusWidget(), c.toLatin1());
}

void press(frmNewEntry& form, Qt::Key key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(form.focusWidget(), key);
}

AnswerGrid* grid(frmNewEntry& form, int g)
{
    // Grids are found by object name, grdResponses0 upward, in the form's display order.
    return control<AnswerGrid>(&form, QStringLiteral("grdResponses%1").arg(g));
}

qsizetype gridCount(const frmNewEntry& form)
{
    // Every AnswerGrid child is counted, so a test can check how many answer forms the bank
    // produced.
    return form.findChildren<AnswerGrid*>().size();
}

// Green marks a keyed answer cell and cyan marks the highlighted row's cell.
const QColor kGreen(0, 255, 0);
const QColor kCyan(0, 255, 255);

} // namespace

class TestFrmNewEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }
    void answerTypeFromAnswer2_data();
    void answerTypeFromAnswer2();
    void buildsFourGridsFromTheInventory();
    void buildsGridsOfEveryTypeInBankOrder();
    void digitsAcceptedByType_data();
    void digitsAcceptedByType();
    void lastTrueFalseRowMovesToNextGrid();
    void arrowsCrossGridsAndBeepAtTheEnds();
    void advanceScrollsTheGrid();
    void clickSelectsRow();
    void zeroClearsMarkedAnswer();
    void nonDigitAnswerKeptUnlessOverwritten();
    void saveWithoutKeysStoresStringUnchanged();
    void wholeSheetKeyedAndSaved();
    void editSaveUpdatesRecordAndPretestRow();
    void cancelNewTestBlanksClient();
    void cancelEditLeavesRecord();
    void buttonsTakeOnlyEnterAndSpace();
    void badQuestionBankIsReportedAndCancels_data();
    void badQuestionBankIsReportedAndCancels();
    void failedSaveKeepsAnswersOnScreen();
    void openedThroughTheScreenRegistry();
};

void TestFrmNewEntry::answerTypeFromAnswer2_data()
{
    QTest::addColumn<QString>("answer2");
    QTest::addColumn<int>("type");
    // The expected codes show the rules. A text starting with False is 0 whatever follows, but
    // case matters. No must match exactly, so a trailing blank already fails. Anything
    // unrecognised, numbers and empty text included, is 2.
    QTest::newRow("False") << "False" << 0;
    QTest::newRow("False with more text") << "False." << 0;
    QTest::newRow("lower-case false") << "false" << 2;
    QTest::newRow("Sometimes") << "Sometimes" << 3;
    QTest::newRow("Mostly True") << "Mostly True" << 4;
    QTest::newRow("Often") << "Often" << 5;
    QTest::newRow("No") << "No" << 1;
    QTest::newRow("No with a blank") << "No " << 2;
    QTest::newRow("Nope") << "Nope" << 2;
    QTest::newRow("a number") << "2" << 2;
    QTest::newRow("empty") << "" << 2;
}

void TestFrmNewEntry::answerTypeFromAnswer2()
{
    QFETCH(QString, answer2);
    QFETCH(int, type);
    QCOMPARE(AnswerType::fromAnswer2(answer2.toStdString()), type);
}

void TestFrmNewEntry::buildsFourGridsFromTheInventory()
{
    Fixture f;
    f.newClient();
    auto form = f.open();
    QCOMPARE(form->windowTitle(), QStringLiteral("Client Responses"));
    QCOMPARE(control<QLabel>(form.get(), QStringLiteral("lblClientName"))->text(),
             QStringLiteral("TEST CLIENT Pre-Test"));
    QCOMPARE(gridCount(*form), 4);

    // Per grid, 88 + 33 + 10 + 16 = 147 rows, so each grid's first item is one past the last item
    // of the grid before it: 1, 89, 122, 132.
    const int types[] = {0, 3, 1, 2};
    const int rows[] = {88, 33, 10, 16};
    const int columns[] = {2, 4, 2, 4};
    const int firstItem[] = {1, 89, 122, 132};
    for (int g = 0; g < 4; ++g) {
        AnswerGrid* gr = grid(*form, g);
        QCOMPARE(gr->answerType(), types[g]);
        QCOMPARE(gr->rowCount(), rows[g]);
        QCOMPARE(gr->answerColumns(), columns[g]);
        // Row 0 is the header, with Num over the item column and numbered answer columns. Items
        // start at row 1, each labelled with a trailing dot.
        QCOMPARE(gr->cellText(1, 0), QString::number(firstItem[g]) + QStringLiteral("."));
        QCOMPARE(gr->cellText(0, 0), QStringLiteral("Num"));
        QCOMPARE(gr->cellText(0, columns[g]), QString::number(columns[g]));
        QCOMPARE(control<QLabel>(form.get(), QStringLiteral("lblSection%1").arg(g))->text(),
                 QStringLiteral("Section %1").arg(g + 1));
        QCOMPARE(control<QLabel>(form.get(), QStringLiteral("lblSection%1").arg(g))->width(), gr->width());
        // The grids stand side by side from left to right without overlapping.
        if (g > 0)
            QVERIFY(gr->x() > grid(*form, g - 1)->x() + grid(*form, g - 1)->width());
    }
    QCOMPARE(grid(*form, 0)->cellText(12, 0), QStringLiteral("12."));
    // Widths keep the sheet's proportions: 1120 twips for two columns, 1550 for four.
    QCOMPARE(grid(*form, 0)->width(), grid(*form, 0)->twips(1120));
    QCOMPARE(grid(*form, 1)->width(), grid(*form, 1)->twips(1550));

    // On opening, grid 0 has focus, its first item is highlighted, and the true/false legend is
    // shown.
    QCOMPARE(form->focusWidget(), grid(*form, 0));
    QCOMPARE(form->currentGrid(), 0);
    QCOMPARE(grid(*form, 0)->highlightedRow(), 1);
    QCOMPARE(grid(*form, 0)->cellBackground(1, 1), kCyan);
    QCOMPARE(msgPanel(&*form)->text(), QStringLiteral("0=No answer, 1=True, 2=False, Tab=Next grid"));
    QVERIFY(menuChoice(&*form, 0)->isEnabled());
    QCOMPARE(menuChoice(&*form, 0)->text(), QStringLiteral("Save"));
    QCOMPARE(menuChoice(&*form, 1)->text(), QStringLiteral("Cancel"));

    // Tab walks the grids in order, each showing its legend, then Save and Cancel.
    const char* legends[] = {"0=No answer, 1=Rare/Never, 2=Sometimes, 3=Often, 4=Very Often, Tab=Next grid",
                             "0=No answer, 1=Yes, 2=No, Tab=Next grid",
                             "0=No answer, 1=1, 2=2,  3=3, 4=4, Tab=Next grid"};
    for (int g = 1; g < 4; ++g) {
        press(*form, Qt::Key_Tab);
        QCOMPARE(form->focusWidget(), grid(*form, g));
        QCOMPARE(msgPanel(&*form)->text(), QString::fromLatin1(legends[g - 1]));
        // Leaving a grid drops its highlight to row 0, meaning none, while the grid entered
        // highlights its first row.
        QCOMPARE(grid(*form, g - 1)->highlightedRow(), 0);
        QCOMPARE(grid(*form, g)->highlightedRow(), 1);
    }
    // After the fourth grid, Tab reaches Save and then Cancel, each with its own help text.
    press(*form, Qt::Key_Tab);
    QCOMPARE(form->focusWidget(), menuChoice(&*form, 0));
    QCOMPARE(msgPanel(&*form)->text(), QStringLiteral("SAVE data, close this window and return to Main Menu"));
    press(*form, Qt::Key_Tab);
    QCOMPARE(form->focusWidget(), menuChoice(&*form, 1));
    QCOMPARE(msgPanel(&*form)->text(), QStringLiteral("DISCARD data, close this window and return to Main Menu"));
}

void TestFrmNewEntry::buildsGridsOfEveryTypeInBankOrder()
{
    // Grids appear in the order their answer form first occurs; items join their form's grid.
    Fixture f({"Mostly True", "False", "Often", "Mostly True", "No", "Sometimes", "3", "False"});
    f.newClient(std::string("5") + std::string(146, '0'));
    auto form = f.open();
    // The Answer2 texts map to types 4, 0, 5, 4, 1, 3, 2, 0. Their first occurrences give the grid
    // order 4, 0, 5, 1, 3, 2. Items 1 and 4 share grid 0, and items 2 and 8 share grid 1.
    const int types[] = {4, 0, 5, 1, 3, 2};
    // Types 4 and 5 get five answer columns, and a five-column grid is 1750 twips wide.
    const int columns[] = {5, 2, 5, 2, 4, 4};
    QCOMPARE(gridCount(*form), 6);
    for (int g = 0; g < 6; ++g) {
        QCOMPARE(grid(*form, g)->answerType(), types[g]);
        QCOMPARE(grid(*form, g)->answerColumns(), columns[g]);
    }
    QCOMPARE(grid(*form, 0)->rowCount(), 2);
    QCOMPARE(grid(*form, 0)->cellText(2, 0), QStringLiteral("4."));
    QCOMPARE(grid(*form, 1)->cellText(2, 0), QStringLiteral("8."));
    QCOMPARE(grid(*form, 0)->width(), grid(*form, 0)->twips(1750));
    QCOMPARE(msgPanel(&*form)->text(), QStringLiteral("0=No answer, 1=True, 2=Mostly True, 3=Can't Decide, "
                                                      "4=Mostly False, 5=False, Tab=Next grid"));
    // A stored "5" shows in the fifth column; "5" is taken in a five-column grid.
    QCOMPARE(grid(*form, 0)->cellText(1, 5), QStringLiteral("X"));
    // Down moves to row 2, which is item 4. A 5 there is accepted without a beep, and because that
    // is grid 0's last row, focus passes on to grid 1.
    QTest::keyClick(form->focusWidget(), Qt::Key_Down);
    type(*form, QStringLiteral("5"));
    QCOMPARE(form->answerBuffer()[3], '5');
    QCOMPARE(f.home.messages.beeps, 0);
    QCOMPARE(form->currentGrid(), 1);
    QCOMPARE(msgPanel(&*form)->text(), QStringLiteral("0=No answer, 1=True, 2=False, Tab=Next grid"));
    press(*form, Qt::Key_Tab);
    QCOMPARE(msgPanel(&*form)->text(), QStringLiteral("0=No answer, 1=Very Often, 2=Often, 3=Can't Decide, "
                                                      "4=Often, 5=Very Often, Tab=Next grid"));
}

void TestFrmNewEntry::digitsAcceptedByType_data()
{
    QTest::addColumn<int>("gridIndex");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("true/false 1") << 0 << 1 << "1" << true;
    QTest::newRow("true/false 2") << 0 << 1 << "2" << true;
    QTest::newRow("true/false 3") << 0 << 1 << "3" << false;
    QTest::newRow("true/false 5") << 0 << 1 << "5" << false;
    QTest::newRow("rating 4") << 1 << 89 << "4" << true;
    QTest::newRow("rating 5") << 1 << 89 << "5" << false;
    QTest::newRow("yes/no 3") << 2 << 122 << "3" << false;
    QTest::newRow("yes/no 2") << 2 << 122 << "2" << true;
    QTest::newRow("choice of four 3") << 3 << 132 << "3" << true;
    QTest::newRow("choice of four 5") << 3 << 132 << "5" << false;
    QTest::newRow("nine") << 1 << 89 << "9" << false;
    QTest::newRow("letter") << 0 << 1 << "a" << false;
    QTest::newRow("blank") << 0 << 1 << " " << false;
}

void TestFrmNewEntry::digitsAcceptedByType()
{
    QFETCH(int, gridIndex);
    QFETCH(int, item);
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    Fixture f;
    f.newClient();
    auto form = f.open();
    // Pressing Tab gridIndex times from grid 0 lands on the grid under test, with its first row
    // current.
    press(*form, Qt::Key_Tab, gridIndex);
    QCOMPARE(form->currentGrid(), gridIndex);
    type(*form, key);
    // A refused key leaves the item's stored 0 in place, so 0 is the expected buffer value.
    const char expected = accepted ? key.at(0).toLatin1() : '0';
    QCOMPARE(form->answerBuffer()[static_cast<std::size_t>(item - 1)], expected);
    QCOMPARE(f.home.messages.beeps, accepted ? 0 : 1);
    // An accepted answer moves to the next item; a refused key leaves the cursor.
    QCOMPARE(grid(*form, gridIndex)->currentRow(), accepted ? 2 : 1);
    // The cell checked is the key's own column when the key is accepted (key 2 gives column 2),
    // and column 1 when it is refused; a refused column must be blank.
    QCOMPARE(grid(*form, gridIndex)->cellText(1, 1 + (expected == '0' ? 0 : expected - '1')),
             accepted ? QStringLiteral("X") : QString());
}

void TestFrmNewEntry::lastTrueFalseRowMovesToNextGrid()
{
    Fixture f;
    f.newClient();
    auto form = f.open();
    // 87 ones answer items 1 to 87, leaving row 88, the grid's last row, current.
    type(*form, QString(87, QLatin1Char('1')));
    QCOMPARE(grid(*form, 0)->currentRow(), 88);
    type(*form, QStringLiteral("2"));
    QCOMPARE(form->answerBuffer()[87], '2');
    QCOMPARE(form->currentGrid(), 1);
    QCOMPARE(form->focusWidget(), grid(*form, 1));
    QCOMPARE(grid(*form, 1)->currentRow(), 1);
    QCOMPARE(grid(*form, 1)->highlightedRow(), 1);
    // Item 88 is painted as keyed, no longer highlighted.
    QCOMPARE(grid(*form, 0)->highlightedRow(), 0);
    // The keyed cell shows X on green with black text, while the other answer column of that row
    // is blank on white.
    QCOMPARE(grid(*form, 0)->cellText(88, 2), QStringLiteral("X"));
    QCOMPARE(grid(*form, 0)->cellBackground(88, 2), kGreen);
    QCOMPARE(grid(*form, 0)->cellForeground(88, 2), QColor(Qt::black));
    QCOMPARE(grid(*form, 0)->cellText(88, 1), QString());
    QCOMPARE(grid(*form, 0)->cellBackground(88, 1), QColor(Qt::white));
    QCOMPARE(f.home.messages.beeps, 0);
    // The next digit answers item 89.
    type(*form, QStringLiteral("4"));
    QCOMPARE(form->answerBuffer()[88], '4');
}

void TestFrmNewEntry::arrowsCrossGridsAndBeepAtTheEnds()
{
    Fixture f;
    f.newClient();
    auto form = f.open();

    // Up on the very first item has nowhere to go, so there is one beep and no movement.
    press(*form, Qt::Key_Up);
    QCOMPARE(f.home.messages.beeps, 1);
    QCOMPARE(form->currentGrid(), 0);
    QCOMPARE(grid(*form, 0)->currentRow(), 1);

    // Left and Right neither move the cursor nor beep.
    press(*form, Qt::Key_Left);
    press(*form, Qt::Key_Right);
    QCOMPARE(grid(*form, 0)->currentRow(), 1);
    QCOMPARE(f.home.messages.beeps, 1);

    // Up on row 1 of grid 2 goes to the last row of grid 1.
    press(*form, Qt::Key_Tab, 2);
    QCOMPARE(form->currentGrid(), 2);
    press(*form, Qt::Key_Up);
    QCOMPARE(form->currentGrid(), 1);
    QCOMPARE(form->focusWidget(), grid(*form, 1));
    // Grid 1 holds 33 items, so its last row is 33.
    QCOMPARE(grid(*form, 1)->currentRow(), 33);
    QCOMPARE(grid(*form, 1)->highlightedRow(), 33);
    QCOMPARE(grid(*form, 2)->highlightedRow(), 0);
    QCOMPARE(f.home.messages.beeps, 1);

    // Down from the last row of a grid goes on to row 1 of the next.
    press(*form, Qt::Key_Down);
    QCOMPARE(form->currentGrid(), 2);
    QCOMPARE(grid(*form, 2)->currentRow(), 1);
    QCOMPARE(grid(*form, 1)->highlightedRow(), 0);

    // Down past the last item beeps and stays; so does a digit on it, which is kept.
    press(*form, Qt::Key_Tab);
    // Grid 3 has 16 rows, so fifteen Downs from row 1 reach its last row.
    press(*form, Qt::Key_Down, 15);
    QCOMPARE(grid(*form, 3)->currentRow(), 16);
    press(*form, Qt::Key_Down);
    QCOMPARE(f.home.messages.beeps, 2);
    QCOMPARE(grid(*form, 3)->currentRow(), 16);
    QCOMPARE(form->currentGrid(), 3);
    // The digit is still stored and marked. With no next item, the cursor stays and a third beep
    // sounds.
    type(*form, QStringLiteral("3"));
    QCOMPARE(form->answerBuffer()[146], '3');
    QCOMPARE(f.home.messages.beeps, 3);
    QCOMPARE(grid(*form, 3)->currentRow(), 16);
    QCOMPARE(grid(*form, 3)->highlightedRow(), 16);
    QCOMPARE(grid(*form, 3)->cellText(16, 3), QStringLiteral("X"));

    // Up moves back one row within a grid.
    press(*form, Qt::Key_Up);
    QCOMPARE(grid(*form, 3)->currentRow(), 15);
    QCOMPARE(grid(*form, 3)->highlightedRow(), 15);
    // The row left behind keeps its answer cell green.
    QCOMPARE(grid(*form, 3)->cellBackground(16, 3), kGreen);
}

void TestFrmNewEntry::advanceScrollsTheGrid()
{
    Fixture f;
    f.newClient();
    auto form = f.open();
    AnswerGrid* g0 = grid(*form, 0);
    type(*form, QString(16, QLatin1Char('1')));
    QCOMPARE(g0->currentRow(), 17);
    QCOMPARE(g0->topRow(), 1);
    type(*form, QStringLiteral("1"));
    // Row 18 was out of view: it becomes the second row shown.
    QCOMPARE(g0->currentRow(), 18);
    QCOMPARE(g0->topRow(), 17);
    QVERIFY(g0->isRowVisible(18));
    type(*form, QString(70, QLatin1Char('2')));
    QCOMPARE(g0->currentRow(), 88);
    // Near the end the last page is shown whole.
    QCOMPARE(g0->topRow(), 72);
    // 87 Ups return to row 1, and the grid scrolls back to the top.
    press(*form, Qt::Key_Up, 87);
    QCOMPARE(g0->currentRow(), 1);
    QCOMPARE(g0->topRow(), 1);
}

void TestFrmNewEntry::clickSelectsRow()
{
    Fixture f;
    f.newClient();
    auto form = f.open();
    AnswerGrid* g1 = grid(*form, 1);
    // Row 0 is the header, so a point halfway down the fourth row-height band falls on row 3. An x
    // of 500 twips lies within the grid's width.
    const QPoint row3(g1->twips(500), g1->rowHeight() * 3 + g1->rowHeight() / 2);
    QTest::mouseClick(g1->viewport(), Qt::LeftButton, {}, row3);
    QCOMPARE(form->focusWidget(), g1);
    QCOMPARE(g1->currentRow(), 3);
    QCOMPARE(g1->highlightedRow(), 3);
    QCOMPARE(grid(*form, 0)->highlightedRow(), 0);
    type(*form, QStringLiteral("3"));
    // Row 3 of grid 1 is item 89 + 2 = 91, at index 90, and the cursor then advances to row 4.
    QCOMPARE(form->answerBuffer()[90], '3');
    QCOMPARE(g1->currentRow(), 4);
}

void TestFrmNewEntry::zeroClearsMarkedAnswer()
{
    Fixture f;
    std::string responses(147, '0');
    // Item 1 stored as 2 and item 2 stored as 1 show as X in column 2 of row 1 and column 1 of row
    // 2.
    responses[0] = '2';
    responses[1] = '1';
    f.newClient(responses);
    auto form = f.open();
    QCOMPARE(grid(*form, 0)->cellText(1, 2), QStringLiteral("X"));
    QCOMPARE(grid(*form, 0)->cellText(2, 1), QStringLiteral("X"));
    type(*form, QStringLiteral("0"));
    QCOMPARE(grid(*form, 0)->cellText(1, 2), QString());
    QCOMPARE(grid(*form, 0)->cellBackground(1, 2), QColor(Qt::white));
    // Four Tabs from grid 0 reach Save, and Return on it accepts the form and writes the record
    // file.
    press(*form, Qt::Key_Tab, 4);
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    QCOMPARE(form->result(), int(QDialog::Accepted));
    // Only item 1 changes; item 2's stored 1 was never keyed over and survives.
    std::string expected = responses;
    expected[0] = '0';
    QCOMPARE(f.fileRecord(1).Responses.str(), expected);
}

void TestFrmNewEntry::nonDigitAnswerKeptUnlessOverwritten()
{
    Fixture f;
    // An incomplete string: blanks at items 2 and 3, a stray letter at item 90.
    std::string responses(147, '1');
    responses[1] = ' ';
    responses[2] = ' ';
    responses[89] = 'x';
    f.newClient(responses);
    auto form = f.open();
    // The blanks and the stray letter mark no column.
    QCOMPARE(grid(*form, 0)->cellText(2, 1), QString());
    QCOMPARE(grid(*form, 0)->cellText(2, 2), QString());
    QCOMPARE(grid(*form, 1)->cellText(2, 1), QString());
    // Item 1 again, then item 2 overwritten; item 3 untouched.
    type(*form, QStringLiteral("12"));
    press(*form, Qt::Key_Tab, 4);
    // Space on Save saves just as Return does, and both the in-memory entry and the file must then
    // match.
    QTest::keyClick(form->focusWidget(), Qt::Key_Space);
    // Only index 1 changes. The blank at index 2 and the x at index 89 are written back as they
    // were.
    std::string expected = responses;
    expected[1] = '2';
    QCOMPARE(f.store().entry(1).Responses.str(), expected);
    QCOMPARE(f.fileRecord(1).Responses.str(), expected);
}

void TestFrmNewEntry::saveWithoutKeysStoresStringUnchanged()
{
    Fixture f;
    const std::string responses = intendedSheet();
    f.newClient(responses);
    auto form = f.open();
    // A Save with no keys must write the string exactly as loaded, count one record, set
    // continueFlag and close the form.
    menuChoice(&*form, 0)->click();
    QCOMPARE(f.store().recordCount(), 1);
    QCOMPARE(f.fileRecord(1).Responses.str(), responses);
    QCOMPARE(f.home.session->flow.continueFlag, true);
    QVERIFY(!form->isVisible());
}

void TestFrmNewEntry::wholeSheetKeyedAndSaved()
{
    Fixture f;
    f.newClient();
    // This count is taken before opening, so the check below shows exactly one database row added
    // by the save.
    const int rowsBefore = f.home.session->database.rowCount();
    auto form = f.open();
    const std::string intended = intendedSheet();
    // All 147 keys at once, as a typist would send them.
    QTest::keyClicks(form->focusWidget(), QString::fromStdString(intended.substr(0, 88)));
    QTest::keyClicks(form->focusWidget(), QString::fromStdString(intended.substr(88, 33)));
    QTest::keyClicks(form->focusWidget(), QString::fromStdString(intended.substr(121, 10)));
    QTest::keyClicks(form->focusWidget(), QString::fromStdString(intended.substr(131)));
    QCOMPARE(form->answerBuffer(), intended);
    // Only the last item's end-of-sheet beep.
    QCOMPARE(f.home.messages.beeps, 1);
    press(*form, Qt::Key_Tab);
    QCOMPARE(form->focusWidget(), menuChoice(&*form, 0));
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);

    QCOMPARE(form->result(), int(QDialog::Accepted));
    QCOMPARE(f.store().recordCount(), 1);
    const ClientRecord saved = f.fileRecord(1);
    QCOMPARE(saved.Responses.str(), intended);
    // Fields outside the answers come through the save unchanged.
    QCOMPARE(saved.Name.trimmed(), std::string("TEST CLIENT"));
    QCOMPARE(saved.TotalArrests.trimmed(), std::string("3"));
    QCOMPARE(f.home.session->database.rowCount(), rowsBefore + 1);
    // The new database row is found by the client's SSN and carries the same answers.
    const auto row = f.home.session->database.findFirstBySSN("123-45-6789");
    QVERIFY(row.has_value());
    QCOMPARE(row->record.Responses.str(), intended);
}

void TestFrmNewEntry::editSaveUpdatesRecordAndPretestRow()
{
    Fixture f;
    // An edited client is already saved and counted, so saving again must rewrite record 1 in
    // place and update its existing database row rather than add one.
    f.existingClient(std::string(147, '1'));
    const int rowsBefore = f.home.session->database.rowCount();
    auto form = f.open();
    QCOMPARE(grid(*form, 0)->cellText(1, 1), QStringLiteral("X"));
    type(*form, QStringLiteral("22"));
    menuChoice(&*form, 0)->click();
    std::string expected(147, '1');
    expected[0] = expected[1] = '2';
    QCOMPARE(f.store().recordCount(), 1);
    QCOMPARE(RecordFile(f.store().recordFilePath()).recordCount(), 1);
    QCOMPARE(f.fileRecord(1).Responses.str(), expected);
    QCOMPARE(f.home.session->database.rowCount(), rowsBefore);
    QCOMPARE(f.home.session->database.findFirstBySSN("123-45-6789")->record.Responses.str(), expected);
}

void TestFrmNewEntry::cancelNewTestBlanksClient()
{
    // Cancel must behave the same whether scan review is on or off, and each pass builds a fresh
    // Fixture.
    for (bool scanReview : {false, true}) {
        Fixture f;
        ClientRecord& r = f.newClient(intendedSheet());
        f.store().ScanEditMode = scanReview;
        auto form = f.open();
        type(*form, QStringLiteral("1212"));
        // Five Tabs from grid 0 pass grids 1 to 3 and Save, reaching Cancel.
        press(*form, Qt::Key_Tab, 5);
        QCOMPARE(form->focusWidget(), menuChoice(&*form, 1));
        QTest::keyClick(form->focusWidget(), Qt::Key_Return);

        QCOMPARE(form->result(), int(QDialog::Rejected));
        QCOMPARE(f.home.session->flow.continueFlag, false);
        // No record is counted, and the record file is either absent or empty.
        QCOMPARE(f.store().recordCount(), 0);
        QVERIFY(!std::filesystem::exists(f.store().recordFilePath()) ||
                std::filesystem::file_size(f.store().recordFilePath()) == 0);
        QCOMPARE(f.home.session->database.rowCount(), 0);
        // Cancelling a new test blanks the name, SSN and answers in the current record, while
        // TAdmin and TotalArrests keep their values.
        QCOMPARE(r.Name.trimmed(), std::string());
        QCOMPARE(r.SSN.trimmed(), std::string());
        QCOMPARE(r.Responses.trimmed(), std::string());
        QCOMPARE(r.TAdmin.str(), std::string("1"));
        QCOMPARE(r.TotalArrests.trimmed(), std::string("3"));
    }
}

void TestFrmNewEntry::cancelEditLeavesRecord()
{
    Fixture f;
    f.existingClient(intendedSheet());
    // This copy is taken before opening and compared whole against memory, the file and the
    // database afterwards.
    const ClientRecord before = f.store().current();
    auto form = f.open();
    type(*form, QStringLiteral("2222"));
    // Closing the window counts as Cancel.
    form->close();
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QVERIFY(f.store().current() == before);
    QVERIFY(f.fileRecord(1) == before);
    QCOMPARE(f.home.session->database.findFirstBySSN("123-45-6789")->record.Responses, before.Responses);
}

void TestFrmNewEntry::buttonsTakeOnlyEnterAndSpace()
{
    Fixture f;
    f.newClient();
    auto form = f.open();
    // With focus on Save, digits, letters, Down and Escape are all ignored. The form stays open,
    // focus stays on Save, and the buffer is untouched.
    press(*form, Qt::Key_Tab, 4);
    QCOMPARE(form->focusWidget(), menuChoice(&*form, 0));
    type(*form, QStringLiteral("1x"));
    press(*form, Qt::Key_Down);
    press(*form, Qt::Key_Escape);
    QVERIFY(form->isVisible());
    QCOMPARE(form->focusWidget(), menuChoice(&*form, 0));
    QCOMPARE(form->answerBuffer(), std::string(147, '0'));
    // Shift+Tab goes back to the last grid, at its remembered row.
    QTest::keyClick(form->focusWidget(), Qt::Key_Backtab);
    QCOMPARE(form->focusWidget(), grid(*form, 3));
    // Grid 3 was left at row 1, and that row is highlighted again on return.
    QCOMPARE(grid(*form, 3)->highlightedRow(), 1);
}

void TestFrmNewEntry::badQuestionBankIsReportedAndCancels_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("named");
    // An items value of −1 removes the bank file, 0 leaves an empty table, and 148 puts one item
    // past the 147 the sheet holds; that item must be named in the message. An empty named string
    // is contained in any text, so that check holds trivially for the first two rows.
    QTest::newRow("missing file") << -1 << QString();
    QTest::newRow("no items") << 0 << QString();
    QTest::newRow("item beyond 147") << 148 << QStringLiteral("item 148");
}

void TestFrmNewEntry::badQuestionBankIsReportedAndCancels()
{
    QFETCH(int, items);
    QFETCH(QString, named);
    Fixture f;
    ClientRecord& r = f.newClient();
    const std::string bank = f.home.session->paths.questionBank;
    if (items < 0)
        std::filesystem::remove(bank);
    else
        writeBank(bank, std::vector<std::string>(static_cast<std::size_t>(items), "False"));
    // The form may close itself while loading, so the test does not wait for it to become active.
    auto form = f.open(false);
    QVERIFY(!form->loadError().isEmpty());
    // The form hides itself after reporting, which can happen after open returns, so QTRY_VERIFY
    // polls.
    QTRY_VERIFY(!form->isVisible());
    QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
    QCOMPARE(f.home.messages.shown[0].title, QStringLiteral("Client Responses"));
    QVERIFY(f.home.messages.shown[0].text.contains(QString::fromStdString(bank)));
    QVERIFY(f.home.messages.shown[0].text.contains(named));
    // As Cancel: a new client is dropped and nothing is written.
    QCOMPARE(f.home.session->flow.continueFlag, false);
    QCOMPARE(r.Name.trimmed(), std::string());
    QCOMPARE(f.store().recordCount(), 0);
}

void TestFrmNewEntry::failedSaveKeepsAnswersOnScreen()
{
    Fixture f;
    ClientRecord& r = f.newClient();
    // A folder where the record file should be: the write fails.
    const std::string blocked = f.home.home() + "/blocked.DAT";
    // Creating a subfolder makes blocked.DAT an existing directory, so writing the record file at
    // that path fails.
    std::filesystem::create_directories(blocked + "/inside");
    f.store().setRecordFile(blocked);
    auto form = f.open();
    type(*form, QStringLiteral("21"));
    menuChoice(&*form, 0)->click();
    // A failed save keeps the form open with both choices usable and shows one critical message.
    // It counts nothing and leaves the current record's answers as they were, while the buffer
    // still holds the keyed 2 and 1.
    QVERIFY(form->isVisible());
    QCOMPARE(f.home.messages.shown.size(), std::size_t(1));
    QCOMPARE(f.home.messages.shown[0].icon, MsgIcon::Critical);
    QVERIFY(f.home.messages.shown[0].text.startsWith(QStringLiteral("The answers could not be saved.")));
    QCOMPARE(f.store().recordCount(), 0);
    QCOMPARE(r.Responses.str(), std::string(147, '0'));
    QCOMPARE(form->answerBuffer().substr(0, 2), std::string("21"));
    QVERIFY(menuChoice(&*form, 0)->isEnabled());
    QVERIFY(menuChoice(&*form, 1)->isEnabled());
}

void TestFrmNewEntry::openedThroughTheScreenRegistry()
{
    Fixture f;
    f.newClient();
    ModalScreenOpener opener(*f.home.services);
    registerScreens(opener);
    // Played while the screen runs modally: item 1 answered, then Tab to Save and Enter.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<frmNewEntry*>(QApplication::activeModalWidget());
        QVERIFY(form);
        // QTRY_COMPARE waits until the application's focus matches the form's focus widget, so the
        // first key is not sent too early. A failing QVERIFY here returns from the lambda only.
        QTRY_COMPARE(QApplication::focusWidget(), form->focusWidget());
        // The '2' answers item 1. Four Tabs then pass grids 1 to 3 and reach Save, and Return
        // saves.
        QTest::keyClick(form->focusWidget(), '2');
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    });
    opener.open(ScreenId::NewEntry, nullptr);
    // By the time open returns, the save must have set continueFlag, counted one record and
    // written 2 followed by 146 zeros.
    QCOMPARE(f.home.session->flow.continueFlag, true);
    QCOMPARE(f.store().recordCount(), 1);
    QCOMPARE(f.fileRecord(1).Responses.str(), "2" + std::string(146, '0'));
}

QTEST_MAIN(TestFrmNewEntry)
#include "TestFrmNewEntry.moc"
