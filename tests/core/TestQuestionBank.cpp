/*
 * Checks the question bank. buildQuestionBank reads one tab-separated source per language from a
 * questions folder and writes a table per language into one SQLite file, which languageList,
 * ItemCursor and readAnswerForms then read. sourceRows and sourceText produce well-formed sources,
 * which the faulty-source cases alter one row at a time. Other tests build banks by hand to probe
 * table names and letter case. The last test kills a writer in a child process and checks that
 * each reader recovers from the journal it left.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/scan/ScanLayout.h"
#include "core/testdef/QuestionBank.h"
#include "core/testdef/TestDefinition.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

// Thirteen columns: ID, question text, question audio, five answers and five choice audios, the
// order in which sourceRows writes its fields.
const char* const kHeader = "ID\tTestQuestion\tQuestionAudio\tANSWER1\tANSWER2\tANSWER3\tANSWER4\tANSWER5\t"
                            "ChoiceAudio1\tChoiceAudio2\tChoiceAudio3\tChoiceAudio4\tChoiceAudio5";

// One source row per item with the choice count of its section; audio names keep a
// trailing blank, as hand-edited sources do.
std::vector<std::string> sourceRows(const std::string& prefix)
{
    std::vector<std::string> rows;
    for (int id = 1; id <= 147; ++id) {
        // Answers and choice audios beyond the item's choice count are written as empty fields.
        const int choices = TestSpec::choiceCountOfItem(id);
        std::string row =
            std::to_string(id) + "\t" + prefix + " item " + std::to_string(id) + "\tQ" + std::to_string(id) + " ";
        for (int c = 1; c <= 5; ++c)
            row += "\t" + (c <= choices ? prefix + " choice " + std::to_string(c) : std::string());
        for (int c = 1; c <= 5; ++c)
            row += "\t" + (c <= choices ? "C" + std::to_string(id) + "_" + std::to_string(c) : std::string());
        rows.push_back(row);
    }
    return rows;
}

std::string sourceText(const std::vector<std::string>& rows)
{
    std::string text = std::string(kHeader) + "\r\n";
    for (const auto& r : rows)
        text += r + "\r\n";
    return text;
}

void writeSources(const TempFolder& dir, bool spanish = true)
{
    std::filesystem::create_directories(dir.file("questions"));
    dir.write("questions/English.tsv", sourceText(sourceRows("English")));
    if (spanish)
        dir.write("questions/Spanish.tsv", sourceText(sourceRows("Spanish")));
}

template <typename F> Error errorOf(F f)
{
    try {
        f();
    } catch (const Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return Error("");
}

} // namespace

TEST(QuestionBank, BuildsOneTablePerLanguageInItemOrder)
{
    TempFolder dir;
    writeSources(dir);
    const std::string bank = dir.file("OLPPP32.db");
    buildQuestionBank(dir.path(), bank);
    EXPECT_EQ(languageList(bank), (std::vector<std::string>{"English", "Spanish"}));

    ItemCursor cursor(bank, "Spanish");
    ASSERT_EQ(cursor.rowCount(), 147);
    ASSERT_TRUE(cursor.hasRow());
    EXPECT_EQ(cursor.current().ID, 1);
    EXPECT_EQ(cursor.current().TestQuestion, "Spanish item 1");
    EXPECT_EQ(cursor.current().choiceCount(), 2);
    EXPECT_FALSE(cursor.current().answers[2].has_value()); // an empty source field is Null
    // Field names match in any case. Answer5 is a field with no value, while Answer6 is not a
    // field and throws.
    EXPECT_EQ(cursor.field("answer1"), cursor.field("ANSWER1"));
    EXPECT_EQ(*cursor.field("answer1"), "Spanish choice 1");
    EXPECT_FALSE(cursor.field("Answer5").has_value());
    EXPECT_THROW(cursor.field("Answer6"), Error);

    for (int id = 2; id <= 147; ++id) {
        cursor.moveNext();
        ASSERT_EQ(cursor.current().ID, id);
    }
    EXPECT_EQ(cursor.current().choiceCount(), 4);
    cursor.moveNext();
    EXPECT_TRUE(cursor.atEnd());
    EXPECT_THROW(cursor.current(), Error);
    cursor.moveNext(); // stays one beyond the end
    // The position stayed one past the end, so a single step back reaches item 147.
    cursor.movePrevious();
    EXPECT_EQ(cursor.current().ID, 147);
    cursor.moveFirst();
    // Moving before the first row sets atStart, and one step forward returns to item 1.
    cursor.movePrevious();
    EXPECT_TRUE(cursor.atStart());
    cursor.moveNext();
    EXPECT_EQ(cursor.current().ID, 1);

    // The forms carry the English answers, so index 88 is item 89 with its English second choice.
    const auto forms = readAnswerForms(bank);
    ASSERT_EQ(forms.size(), 147u);
    EXPECT_EQ(forms[88].ID, 89);
    EXPECT_EQ(forms[88].Answer2, "English choice 2");
}

TEST(QuestionBank, OnlyEnglishGivesOneLanguage)
{
    TempFolder dir;
    writeSources(dir, false);
    buildQuestionBank(dir.path(), dir.file("OLPPP32.db"));
    EXPECT_EQ(languageList(dir.file("OLPPP32.db")), std::vector<std::string>{"English"});
    // Without a Spanish source there is no Spanish table to open.
    EXPECT_THROW(ItemCursor(dir.file("OLPPP32.db"), "Spanish"), Error);
}

TEST(QuestionBank, LanguagesAreTablesNamedExactlyEnglishOrSpanish)
{
    TempFolder dir;
    const std::string bank = dir.file("bank.db");
    {
        SQLite::Database db(bank, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Only tables named exactly English or Spanish count as languages; "english", "French" and
        // "Spanish2" are passed over.
        for (const char* name : {"ScanItem", "english", "Spanish", "French", "Spanish2"})
            db.exec(std::string("CREATE TABLE \"") + name + "\" (ID INTEGER)");
    }
    EXPECT_EQ(languageList(bank), std::vector<std::string>{"Spanish"});
    // The engine finds "english" for "English"; the cursor must not.
    EXPECT_THROW(ItemCursor(bank, "English"), Error);
    // A name outside the list never reaches the database, whatever it holds.
    for (const char* name : {"english", "French", "Spanish\"; DROP TABLE \"ScanItem", "ScanItem"})
        EXPECT_THROW(ItemCursor(bank, name), Error) << name;
    SQLite::Database db(bank, SQLite::OPEN_READONLY);
    // The name with the embedded statement was refused before use, so ScanItem still exists.
    EXPECT_TRUE(db.tableExists("ScanItem"));
}

TEST(QuestionBank, FieldsAreFoundWithoutRegardToCaseAndEmptyChoicesEndTheList)
{
    TempFolder dir;
    const std::string bank = dir.file("bank.db");
    {
        SQLite::Database db(bank, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Column names in mixed case, trailing blanks in audio names and an empty third answer
        // exercise the lookups.
        db.exec("CREATE TABLE English (id INTEGER, testquestion TEXT, QUESTIONAUDIO TEXT, answer1 TEXT, answer2 TEXT, "
                "Answer3 TEXT, Answer4 TEXT, Answer5 TEXT, choiceaudio1 TEXT, choiceaudio2 TEXT, choiceaudio3 TEXT, "
                "choiceaudio4 TEXT, choiceaudio5 TEXT)");
        db.exec("INSERT INTO English VALUES (1, 'Q', 'A1  ', 'Yes', 'No', '', '', NULL, 'c1', 'c2 ', '', '', '')");
        db.exec("INSERT INTO English VALUES (2, 'R', 'A2', 'a', 'b', 'c', 'd', '', 'd1', 'd2', 'd3', 'd4', '')");
    }
    ItemCursor cursor(bank, "English");
    // Choices end at the first empty answer: Yes, No, then '' gives 2. answer(3) then returns an
    // empty string instead of throwing.
    EXPECT_EQ(cursor.current().choiceCount(), 2);
    EXPECT_EQ(cursor.current().answer(3), "");
    const std::string folder = soundFolder("/snd", "English");
    EXPECT_EQ(folder, "/snd/OLPPrePost/sound/English/");
    // Trailing blanks are trimmed before .wav is added, so 'A1  ' gives A1.wav and 'c2 ' gives
    // c2.wav.
    EXPECT_EQ(itemSoundFile(folder, cursor.current()), "/snd/OLPPrePost/sound/English/A1.wav");
    EXPECT_EQ(choiceSoundFile(folder, cursor.current(), 2), "/snd/OLPPrePost/sound/English/c2.wav");
    EXPECT_EQ(instructionSoundFile(folder, 0), "/snd/OLPPrePost/sound/English/Inst0.wav");
    cursor.moveNext();
    // The empty Answer5 ends the second row's list at four.
    EXPECT_EQ(cursor.current().choiceCount(), 4);
    EXPECT_EQ(readAnswerForms(bank).at(1).Answer2, "b");
}

TEST(QuestionBank, MissingBankTableOrFieldIsExplained)
{
    TempFolder dir;
    // A bank file that does not exist is reported with the word "missing".
    EXPECT_NE(errorOf([&] { languageList(dir.file("none.db")); }).text().find("missing"), std::string::npos);

    const std::string bank = dir.file("bank.db");
    {
        SQLite::Database db(bank, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE English (ID INTEGER, TestQuestion TEXT, QuestionAudio TEXT, ANSWER1 TEXT, "
                "ANSWER2 TEXT, ANSWER3 TEXT, ANSWER4 TEXT, ANSWER5 TEXT, ChoiceAudio1 TEXT, ChoiceAudio2 TEXT, "
                "ChoiceAudio3 TEXT, ChoiceAudio4 TEXT)");
    }
    // This table has no ChoiceAudio5 column, and opening a cursor on it names that field.
    const Error field = errorOf([&] { ItemCursor(bank, "English"); });
    EXPECT_NE(field.text().find("ChoiceAudio5"), std::string::npos) << field.text();
    const Error table = errorOf([&] { ItemCursor(bank, "Spanish"); });
    EXPECT_NE(table.text().find("no table \"Spanish\""), std::string::npos) << table.text();
}

TEST(QuestionBank, FaultySourcesAreRefusedAndTheOldBankKept)
{
    struct Case
    {
        const char* label;
        void (*change)(std::vector<std::string>&);
        std::string where;
    };
    const Case cases[] = {
        {"rows out of order", [](std::vector<std::string>& r) { std::swap(r[9], r[10]); }, "line 11"},
        {"missing item", [](std::vector<std::string>& r) { r.pop_back(); }, "line 147"},
        {"third choice on a True/False item",
         [](std::vector<std::string>& r) { r[0] = "1\tQ\tQ1\tTrue\tFalse\tMaybe\t\t\tc\tc\tc\t\t"; }, "line 2"},
        {"too few fields", [](std::vector<std::string>& r) { r[4] = "5\tQ"; }, "line 6"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        writeSources(dir);
        const std::string bank = dir.file("OLPPP32.db");
        buildQuestionBank(dir.path(), bank);
        auto rows = sourceRows("English");
        c.change(rows);
        dir.write("questions/English.tsv", sourceText(rows));
        // Rebuilding over a good bank fails, and the old bank still holds all 147 English rows
        // afterwards.
        const Error e = errorOf([&] { buildQuestionBank(dir.path(), bank); });
        EXPECT_NE(e.where().find(c.where), std::string::npos) << c.label << ": " << e.where();
        EXPECT_EQ(ItemCursor(bank, "English").rowCount(), 147) << c.label;
    }
}

namespace {

// A process that dies inside a write to the bank, after the engine has begun to change
// the file itself: what a kill during any write leaves behind.
void dieInsideAWrite(const std::string& bank)
{
    // The child changes the bank and exits with its transaction still open, leaving a journal
    // behind. Any exception exits with status 2, so the child never returns into the test.
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            SQLite::Database db(bank, SQLite::OPEN_READWRITE);
            db.exec("PRAGMA cache_size = 1"); // changed pages reach the file before the commit
            db.exec("BEGIN");
            // zeroblob(500) enlarges every question, so the change spans many pages.
            db.exec("UPDATE English SET TestQuestion = 'torn ' || TestQuestion || zeroblob(500)");
            db.exec("DELETE FROM ScanItem");
            ::_exit(0); // with the transaction open, as a kill leaves it
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Any status other than a clean 0 means the child failed before reaching the open transaction.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

TEST(QuestionBank, AWriteCutShortIsUndoneByTheNextReader)
{
    TempFolder home;
    // The sample folder gives a full bank, which the readers below expect to hold both languages,
    // 147 forms and every scan item.
    initialiseProgramFolder(home.path(), sampleFolder());
    const std::string bank = home.file(QuestionBank::kFileName);
    const std::string firstItem = ItemCursor(bank, "English").current().TestQuestion;

    dieInsideAWrite(bank);
    ASSERT_TRUE(std::filesystem::exists(bank + "-journal")) << "no journal was left to recover from";

    // Each reader on its own, as a fresh start would meet the folder.
    EXPECT_EQ(languageList(bank), (std::vector<std::string>{"English", "Spanish"}));
    EXPECT_EQ(readAnswerForms(bank).size(), 147u);
    EXPECT_EQ(scan::readScanItems(bank).size(), static_cast<std::size_t>(scan::ScanZones::kCount));
    // The first question reads as before the cut-short write, so the UPDATE was rolled back along
    // with the DELETE.
    EXPECT_EQ(ItemCursor(bank, "English").current().TestQuestion, firstItem);

    // Each later kill is met first by a different reader, so scan items and answer forms each
    // recover the file on their own.
    dieInsideAWrite(bank);
    EXPECT_EQ(scan::readScanItems(bank).size(), static_cast<std::size_t>(scan::ScanZones::kCount));
    dieInsideAWrite(bank);
    // After recovery the answer forms and the English cursor agree on item 1's second choice.
    EXPECT_EQ(readAnswerForms(bank).front().Answer2, ItemCursor(bank, "English").current().answer(2));
}
