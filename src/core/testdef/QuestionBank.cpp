/*
 * Builds the question bank database from tab-separated source files and reads it back for
 * presentation, scoring and grid entry. buildQuestionBank checks each language's source with
 * readSource, then writes every table, plus the scan layout when its source exists, into a
 * temporary file in one transaction and renames that file into place. Every reader goes through
 * openBank. ItemCursor loads a whole language table into memory when it is built, keeping both the
 * parsed QuestionItem rows and the raw column values, so that field can look up any column by
 * name. Sound file paths are built from the sound root, the language and each item's audio names.
 */
#include "core/testdef/QuestionBank.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/Error.h"
#include "core/scan/ScanLayout.h"
#include "core/testdef/TestDefinition.h"
#include "core/util/DatabaseFile.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

namespace fs = std::filesystem;

namespace QuestionBank {

// An exact, case-sensitive match against kLanguages, so a table whose name differs from a language
// only in case is not taken as a language.
bool isLanguageName(std::string_view tableName)
{
    for (const char* language : kLanguages)
        if (tableName == language)
            return true;
    return false;
}

} // namespace QuestionBank

namespace {

// Quoted as an SQL identifier; only ever given names that passed isLanguageName.
std::string quotedTable(const std::string& language)
{
    return "\"" + language + "\"";
}

// Every source problem ends here, so each message has the same form and names the file and the
// line, counted from 1.
[[noreturn]] void sourceFault(const std::string& file, int line, const std::string& problem)
{
    throw Error("The question source " + file + " cannot be used: " + problem + " (line " + std::to_string(line) +
                    "). Correct the file and set up the program folder again.",
                file + ", line " + std::to_string(line));
}

std::vector<std::vector<std::string>> readSource(const std::string& path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes)
        throw Error("The question source " + path + " is missing.", path);
    std::string text = *bytes;
    // A leading UTF-8 byte order mark is dropped, so the first header field can compare equal to
    // its expected name.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);

    const auto lines = splitLines(text);
    if (lines.empty())
        sourceFault(path, 1, "it is empty");
    const auto header = splitTabs(lines[0]);
    if (header.size() != QuestionBank::kFields.size())
        sourceFault(path, 1,
                    "the header has " + std::to_string(header.size()) + " fields, not " +
                        std::to_string(QuestionBank::kFields.size()));
    // Header names are trimmed and compared without regard to case, but they must come in the
    // exact order of kFields, because rows are read by position.
    for (std::size_t i = 0; i < header.size(); ++i)
        if (!iequals(trimmed(header[i]), QuestionBank::kFields[i]))
            sourceFault(path, 1,
                        "header field " + std::to_string(i + 1) + " is \"" + header[i] + "\", not \"" +
                            QuestionBank::kFields[i] + "\"");

    std::vector<std::vector<std::string>> rows;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        // lines[0] is the header, so index n is line n + 1 of the file. Blank lines are skipped
        // but still counted in the line numbers.
        const int lineNo = static_cast<int>(n) + 1;
        if (trimmed(lines[n]).empty())
            continue;
        auto fields = splitTabs(lines[n]);
        if (fields.size() != QuestionBank::kFields.size())
            sourceFault(path, lineNo,
                        "the row has " + std::to_string(fields.size()) + " fields, not " +
                            std::to_string(QuestionBank::kFields.size()));
        const int expectedId = static_cast<int>(rows.size()) + 1;
        // The ID must be the exact decimal text of the row's position among non-blank rows. For
        // the third data row only "3" passes; " 3" and "03" do not.
        if (fields[0] != std::to_string(expectedId))
            sourceFault(path, lineNo,
                        "the ID is \"" + printableText(fields[0]) + "\" where item " + std::to_string(expectedId) +
                            " belongs; rows must be in item order");
        if (trimmed(fields[1]).empty())
            sourceFault(path, lineNo, "item " + fields[0] + " has no text");
        // The choices sit in fields 3 to 7, which the messages call ANSWER1 to ANSWER5. Counting
        // stops at the first empty one.
        int choices = 0;
        while (choices < 5 && !fields[3 + choices].empty())
            ++choices;
        // Any filled choice after the first empty one is a gap. For example, with ANSWER1, ANSWER2
        // and ANSWER4 filled, the check fails on ANSWER4.
        for (int c = choices; c < 5; ++c)
            if (!fields[3 + c].empty())
                sourceFault(path, lineNo, "ANSWER" + std::to_string(c + 1) + " follows an empty choice");
        const int wanted = TestSpec::choiceCountOfItem(expectedId);
        // A wanted count of 0 skips this check; otherwise the number of choices must match the
        // section's count exactly.
        if (wanted != 0 && choices != wanted)
            sourceFault(path, lineNo,
                        "item " + fields[0] + " has " + std::to_string(choices) + " choices; its section asks for " +
                            std::to_string(wanted));
        rows.push_back(std::move(fields));
    }
    // Reported against the last line, header included, because the count is known only after every
    // line has been read.
    if (rows.size() != static_cast<std::size_t>(kItemCount))
        sourceFault(path, static_cast<int>(lines.size()),
                    "it holds " + std::to_string(rows.size()) + " items, not " + std::to_string(kItemCount));
    return rows;
}

void writeLanguageTable(SQLite::Database& db, const std::string& language,
                        const std::vector<std::vector<std::string>>& rows)
{
    // ID is the only integer column. Every other kFields entry becomes a TEXT column in kFields
    // order, and readers later find these columns by name.
    std::string create = "CREATE TABLE " + quotedTable(language) + " (ID INTEGER";
    for (std::size_t i = 1; i < QuestionBank::kFields.size(); ++i)
        create += std::string(", ") + QuestionBank::kFields[i] + " TEXT";
    create += ")";
    db.exec(create);

    std::string insert = "INSERT INTO " + quotedTable(language) + " VALUES (?";
    for (std::size_t i = 1; i < QuestionBank::kFields.size(); ++i)
        insert += ", ?";
    insert += ")";
    SQLite::Statement statement(db, insert);
    for (const auto& row : rows) {
        // stoi cannot fail here, because readSource accepted only IDs equal to the row's position.
        statement.bind(1, std::stoi(row[0]));
        for (std::size_t i = 1; i < row.size(); ++i) {
            // Indexes 3 to 7 are the five answer columns. An empty choice is stored as NULL so
            // readers can tell a missing choice from one with text; other empty fields stay empty
            // strings.
            const bool isChoice = i >= 3 && i <= 7;
            if (isChoice && row[i].empty())
                statement.bind(static_cast<int>(i) + 1); // Null: no such choice
            else
                statement.bind(static_cast<int>(i) + 1, row[i]);
        }
        statement.exec();
        // reset lets the same prepared statement be bound again for the next row.
        statement.reset();
    }
}

std::unique_ptr<SQLite::Database> openBank(const std::string& dbPath, int flags)
{
    // Checked first, so a missing bank is reported as missing, with advice, rather than as a
    // failure to open.
    if (!fileExists(dbPath))
        throw Error("The question bank " + dbPath + " is missing. Set up the program folder again.", dbPath);
    rollBackInterruptedWrite(dbPath);
    try {
        return std::make_unique<SQLite::Database>(dbPath, flags);
    } catch (const SQLite::Exception& e) {
        throw Error("The question bank " + dbPath + " cannot be opened: " + e.what(), dbPath);
    }
}

std::vector<std::string> tableNames(SQLite::Database& db)
{
    std::vector<std::string> names;
    // Lists every table in the file, whether or not it is a language. languageList filters the
    // names with isLanguageName; requireTable looks for one exact name.
    SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (query.executeStep())
        names.push_back(query.getColumn(0).getString());
    return names;
}

void requireTable(SQLite::Database& db, const std::string& dbPath, const std::string& language)
{
    const auto names = tableNames(db);
    // The stored table name must match exactly, case included.
    if (std::find(names.begin(), names.end(), language) == names.end())
        throw Error("The question bank " + dbPath + " has no table \"" + language +
                        "\". Set up the program folder again.",
                    dbPath + ", table " + language);
}

} // namespace

void buildQuestionBank(const std::string& sourceFolder, const std::string& dbPath)
{
    const std::string questions = joinPath(sourceFolder, "questions");
    std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> tables;
    for (const char* language : QuestionBank::kLanguages) {
        const std::string source = joinPath(questions, std::string(language) + ".tsv");
        // English is required: grid entry reads its answer forms.
        if (std::string(language) != "English" && !fileExists(source))
            continue;
        // A language other than English is built only when its source file exists. readSource
        // throws on the first fault it finds, so nothing is written unless every source present
        // passes.
        tables.emplace_back(language, readSource(source));
    }
    // The answer sheet's layout travels in the same file; a bank without it cannot scan.
    std::vector<scan::ScanItem> scanItems;
    // Without a layout source, scanItems stays empty and no scan table is written.
    if (const std::string layout = joinPath(questions, scan::kScanItemSource); fileExists(layout))
        scanItems = scan::readScanItemSource(layout);

    // A new empty file of our own (the engine takes it for an empty database), with the
    // mode the umask gives, renamed into place once whole.
    const std::string temporary = createTemporaryBeside(dbPath);
    // ec absorbs any error from removing the temporary file, so cleanup cannot replace the error
    // being reported.
    std::error_code ec;
    try {
        {
            // The database and the transaction live in an inner block, so the file is closed
            // before it is renamed.
            SQLite::Database db(temporary, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            SQLite::Transaction transaction(db);
            for (const auto& [language, rows] : tables)
                writeLanguageTable(db, language, rows);
            if (!scanItems.empty())
                scan::writeScanItemTable(db, scanItems);
            // If an exception leaves the block before commit, the transaction's destructor rolls
            // the writes back.
            transaction.commit();
        }
        // Only a file whose transaction was committed replaces dbPath. A failure before that, or
        // during the rename, removes the temporary file.
        renameIntoPlace(temporary, dbPath);
    } catch (const SQLite::Exception& e) {
        fs::remove(temporary, ec);
        throw Error("The question bank " + dbPath + " cannot be written: " + e.what(), dbPath);
    } catch (const fs::filesystem_error& e) {
        fs::remove(temporary, ec);
        throw Error("The question bank " + dbPath + " cannot be written: " + e.what(), dbPath);
    }
}

std::vector<std::string> languageList(const std::string& dbPath)
{
    // Opened read-only, since listing the languages changes nothing.
    auto db = openBank(dbPath, SQLite::OPEN_READONLY);
    std::vector<std::string> languages;
    try {
        // The scan layout table, and any other table that is not a language, is left out of the
        // list.
        for (const auto& name : tableNames(*db))
            if (QuestionBank::isLanguageName(name))
                languages.push_back(name);
    } catch (const SQLite::Exception& e) {
        throw Error("The question bank " + dbPath + " cannot be read: " + e.what(), dbPath);
    }
    return languages;
}

int QuestionItem::choiceCount() const
{
    int count = 0;
    // A choice counts only while it is present and not empty, and counting stops at the first one
    // that is not: filled choices 1, 2 and 4 give a count of 2.
    while (count < 5 && answers[count] && !answers[count]->empty())
        ++count;
    return count;
}

std::string QuestionItem::answer(int n) const
{
    // An out-of-range n and a NULL choice both give an empty string, the same as a choice whose
    // text is empty.
    if (n < 1 || n > 5 || !answers[n - 1])
        return {};
    return *answers[n - 1];
}

ItemCursor::ItemCursor(const std::string& dbPath, const std::string& language)
{
    // The name is checked before it is put into SQL and before the bank is opened.
    if (!QuestionBank::isLanguageName(language))
        throw Error("\"" + language + "\" is not a language of the question bank.", "language");
    m_language = language;
    m_db = openBank(dbPath, SQLite::OPEN_READWRITE);
    try {
        // The presentation owns the bank while it runs.
        m_db->exec("PRAGMA locking_mode = EXCLUSIVE");
        requireTable(*m_db, dbPath, language);
        SQLite::Statement query(*m_db, "SELECT * FROM " + quotedTable(language));
        // Column names are kept in table order, so field can find any column, not only the kFields
        // entries.
        const int columns = query.getColumnCount();
        for (int c = 0; c < columns; ++c)
            m_columns.emplace_back(query.getColumnName(c));

        // index[f] maps each kFields entry to its column position, found without regard to case,
        // so a table with extra or reordered columns still reads.
        std::array<int, QuestionBank::kFields.size()> index{};
        for (std::size_t f = 0; f < QuestionBank::kFields.size(); ++f) {
            auto it = std::find_if(m_columns.begin(), m_columns.end(),
                                   [&](const std::string& c) { return iequals(c, QuestionBank::kFields[f]); });
            if (it == m_columns.end())
                throw Error("The question bank table \"" + language + "\" has no field " + QuestionBank::kFields[f] +
                                ". Set up the program folder again.",
                            dbPath + ", table " + language + ", field " + QuestionBank::kFields[f]);
            index[f] = static_cast<int>(it - m_columns.begin());
        }

        while (query.executeStep()) {
            std::vector<std::optional<std::string>> values;
            for (int c = 0; c < columns; ++c) {
                const auto column = query.getColumn(c);
                if (column.isNull())
                    values.emplace_back(std::nullopt);
                else
                    values.emplace_back(column.getString());
            }
            // NULL reads as an empty string through text. The answers are the exception: they keep
            // their optional, so choiceCount and answer can tell that a choice is NULL.
            auto text = [&](int f) { return values[index[f]].value_or(std::string()); };
            QuestionItem item;
            // atoi gives 0 for text that is not a number, and languageTableProblem then reports
            // that ID as not matching its row.
            item.ID = std::atoi(text(0).c_str());
            item.TestQuestion = text(1);
            item.QuestionAudio = text(2);
            for (int n = 0; n < 5; ++n) {
                item.answers[n] = values[index[3 + n]];
                item.choiceAudio[n] = text(8 + n);
            }
            m_rows.push_back(std::move(item));
            m_values.push_back(std::move(values));
        }
    } catch (const SQLite::Exception& e) {
        throw Error("The question bank " + dbPath + " cannot be read: " + e.what(), dbPath);
    }
    moveFirst();
}

ItemCursor::~ItemCursor() = default;

void ItemCursor::moveNext()
{
    // m_position stops at rowCount(), one past the last index; further calls there change nothing.
    if (m_position < rowCount())
        ++m_position;
}

void ItemCursor::movePrevious()
{
    // m_position stops at -1, one before the first row; further calls there change nothing.
    if (m_position >= 0)
        --m_position;
}

const QuestionItem& ItemCursor::current() const
{
    // The position is checked before it is used as an index, so reading before the first row or
    // after the last throws instead.
    if (!hasRow())
        throw Error("The question cursor of \"" + m_language + "\" is beyond its rows.", m_language);
    return m_rows[m_position];
}

std::optional<std::string> ItemCursor::field(std::string_view name) const
{
    if (!hasRow())
        throw Error("The question cursor of \"" + m_language + "\" is beyond its rows.", m_language);
    // The lookup ignores case, and the first matching column wins. It returns the raw value, with
    // NULL kept as nullopt.
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        if (iequals(m_columns[c], name))
            return m_values[m_position][c];
    throw Error("The question bank table \"" + m_language + "\" has no field " + std::string(name) + ".",
                m_language + ", field " + std::string(name));
}

std::vector<AnswerForm> readAnswerForms(const std::string& dbPath)
{
    auto db = openBank(dbPath, SQLite::OPEN_READONLY);
    std::vector<AnswerForm> forms;
    try {
        // Only the English table is read, and only its ID and Answer2 columns are used from it.
        requireTable(*db, dbPath, "English");
        SQLite::Statement query(*db, "SELECT * FROM " + quotedTable("English"));
        int idColumn = -1;
        int answerColumn = -1;
        for (int c = 0; c < query.getColumnCount(); ++c) {
            const std::string name = query.getColumnName(c);
            if (iequals(name, "ID"))
                idColumn = c;
            else if (iequals(name, "Answer2"))
                answerColumn = c;
        }
        // When both fields are missing, only ID is named.
        if (idColumn < 0 || answerColumn < 0)
            throw Error("The question bank table \"English\" has no field " +
                            std::string(idColumn < 0 ? "ID" : "Answer2") + ". Set up the program folder again.",
                        dbPath + ", table English");
        while (query.executeStep()) {
            AnswerForm form;
            form.ID = query.getColumn(idColumn).getInt();
            // A NULL Answer2 becomes an empty string.
            form.Answer2 = query.getColumn(answerColumn).isNull() ? "" : query.getColumn(answerColumn).getString();
            forms.push_back(std::move(form));
        }
    } catch (const SQLite::Exception& e) {
        throw Error("The question bank " + dbPath + " cannot be read: " + e.what(), dbPath);
    }
    return forms;
}

std::string soundFolder(const std::string& sndPath, const std::string& language)
{
    // Nests OLPPrePost, sound and the language under sndPath, then joins an empty last part onto
    // them.
    return joinPath(joinPath(joinPath(joinPath(sndPath, "OLPPrePost"), "sound"), language), "");
}

std::string itemSoundFile(const std::string& folder, const QuestionItem& item)
{
    // The audio name is trimmed before ".wav" is added, so trailing blanks in the table do not
    // reach the file name.
    return joinPath(folder, trimmed(item.QuestionAudio) + ".wav");
}

std::string choiceSoundFile(const std::string& folder, const QuestionItem& item, int n)
{
    // Outside 1 to 5 the result is an empty string, not a path.
    if (n < 1 || n > 5)
        return {};
    return joinPath(folder, trimmed(item.choiceAudio[n - 1]) + ".wav");
}

std::string instructionSoundFile(const std::string& folder, int text)
{
    // For example, text 2 gives "Inst2.wav" in the folder.
    return joinPath(folder, "Inst" + std::to_string(text) + ".wav");
}

} // namespace olp
