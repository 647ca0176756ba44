#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SQLite {
class Database;
}

namespace olp {

// The question bank: OLPPP32.db in the program folder, one table per presentation
// language ("English", "Spanish"), one row per item in item order.
namespace QuestionBank {

constexpr const char* kFileName = "OLPPP32.db";
// The names a table must have, exactly, to count as a language.
constexpr std::array<const char*, 2> kLanguages = {"English", "Spanish"};

// Fields every language table holds (read by name without regard to case).
constexpr std::array<const char*, 13> kFields = {
    "ID",      "TestQuestion", "QuestionAudio", "ANSWER1",      "ANSWER2",      "ANSWER3",     "ANSWER4",
    "ANSWER5", "ChoiceAudio1", "ChoiceAudio2",  "ChoiceAudio3", "ChoiceAudio4", "ChoiceAudio5"};

bool isLanguageName(std::string_view tableName);

} // namespace QuestionBank

// Builds the question bank at `dbPath` from `<sourceFolder>/questions/English.tsv` and
// `Spanish.tsv` (UTF-8, tab-separated, a header line naming the fields, one row per item
// in item order, an absent choice an empty field, stored as Null). The file is written
// whole through a temporary file, so a failed build leaves any earlier bank as it was.
// Throws olp::Error naming the source file and line that is wrong.
void buildQuestionBank(const std::string& sourceFolder, const std::string& dbPath);

// The language tables of the bank in the order the database lists its tables.
// Throws olp::Error when the file is missing or cannot be read.
std::vector<std::string> languageList(const std::string& dbPath);

// One row of a language table.
struct QuestionItem
{
    int ID = 0;
    std::string TestQuestion;
    std::string QuestionAudio;
    // ANSWER1..ANSWER5 at index 0..4; nullopt for a Null field. An empty text is kept
    // as empty: both mean "no such choice".
    std::array<std::optional<std::string>, 5> answers;
    std::array<std::string, 5> choiceAudio;

    // Choices present, counted from ANSWER1 up to the first Null or empty one.
    int choiceCount() const;
    // Text of choice n (1-5), empty when absent.
    std::string answer(int n) const;
};

// The presentation's cursor over one language table: opened on a language of the
// language list only, holding the bank exclusively until it is destroyed, moving
// forward and back one row at a time through the rows in stored order.
class ItemCursor
{
public:
    // Throws olp::Error when the language is not "English" or "Spanish", when the bank
    // has no such table, or when the table lacks a field.
    ItemCursor(const std::string& dbPath, const std::string& language);
    ~ItemCursor();
    ItemCursor(const ItemCursor&) = delete;
    ItemCursor& operator=(const ItemCursor&) = delete;

    const std::string& language() const { return m_language; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    // Row index from 0; rowCount() when past the last row (end), -1 before the first.
    int position() const { return m_position; }
    bool atEnd() const { return m_position >= rowCount(); }
    bool atStart() const { return m_position < 0; }
    bool hasRow() const { return !atEnd() && !atStart(); }

    void moveFirst() { m_position = rowCount() > 0 ? 0 : rowCount(); }
    // One row forward or back; stops one place beyond either end.
    void moveNext();
    void movePrevious();

    // The current row; throws olp::Error when the cursor is beyond either end.
    const QuestionItem& current() const;

    // A field of the current row looked up by name without regard to case; nullopt
    // for Null. Throws olp::Error for an unknown field or beyond either end.
    std::optional<std::string> field(std::string_view name) const;

private:
    std::unique_ptr<SQLite::Database> m_db;
    std::string m_language;
    std::vector<std::string> m_columns;
    std::vector<std::vector<std::optional<std::string>>> m_values;
    std::vector<QuestionItem> m_rows;
    int m_position = 0;
};

// Fields `ID` and `Answer2` of the English table, rows in stored order; grid entry
// derives each item's answer form from them.
struct AnswerForm
{
    int ID = 0;
    std::string Answer2;
};
std::vector<AnswerForm> readAnswerForms(const std::string& dbPath);

// Sound files of one language: <SndPath>/OLPPrePost/sound/<language>/.
std::string soundFolder(const std::string& sndPath, const std::string& language);
std::string itemSoundFile(const std::string& folder, const QuestionItem& item);
// Choice n (1-5).
std::string choiceSoundFile(const std::string& folder, const QuestionItem& item, int n);
// Instructions 0 (general) to 4 (sections 1-4): Inst0.wav .. Inst4.wav.
std::string instructionSoundFile(const std::string& folder, int text);

} // namespace olp
