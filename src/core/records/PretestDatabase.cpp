#include "core/records/PretestDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "core/Error.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

const char* const kMsgInsufficientPermissions = "Unable to access database, insufficient permissions. Select 'Run as "
                                                "Administrator' or contact your Network Administrator.";

std::string engineErrorText(int number, const std::string& description)
{
    return "Error " + std::to_string(number) + ":" + description;
}

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE ClientTable (Name TEXT, SSN TEXT, Age TEXT, Gender TEXT, Race TEXT, Education TEXT, "
    "Marital TEXT, TestDate TEXT, TAdmin TEXT, FirstConviction TEXT, TotalArrests TEXT, DomesticArrests TEXT, "
    "AlcoholArrests TEXT, DrugArrests TEXT, AssaultArrests TEXT, Responses TEXT, Edit TEXT, \"Delete\" TEXT)";

// Values are stored as UTF-8, padded to the field's width in characters.
std::string toColumnText(const std::string& fieldBytes)
{
    return cp1252ToUtf8(fieldBytes);
}

std::string fromColumnText(const SQLite::Column& column)
{
    if (column.isNull())
        return {};
    std::string bytes;
    if (!utf8ToCp1252(column.getString(), bytes))
        bytes = column.getString();
    return bytes;
}

PretestRow readRow(SQLite::Statement& query)
{
    PretestRow row;
    row.rowId = query.getColumn(0).getInt64();
    const RecordColumn* columns = recordColumns();
    for (int c = 0; c < kRecordColumnCount; ++c)
        columns[c].set(row.record, fromColumnText(query.getColumn(c + 1)));
    row.edit = fromColumnText(query.getColumn(kRecordColumnCount + 1));
    row.deleted = fromColumnText(query.getColumn(kRecordColumnCount + 2));
    return row;
}

constexpr const char* kSelectAll =
    "SELECT rowid, Name, SSN, Age, Gender, Race, Education, Marital, TestDate, TAdmin, FirstConviction, "
    "TotalArrests, DomesticArrests, AlcoholArrests, DrugArrests, AssaultArrests, Responses, Edit, \"Delete\" "
    "FROM ClientTable ORDER BY rowid";

[[noreturn]] void rethrow(const SQLite::Exception& e, const std::string& path)
{
    const int code = e.getErrorCode();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_PERM || code == SQLITE_READONLY ||
        code == SQLITE_CANTOPEN)
        throw Error(engineErrorText(kErrDatabaseLocked, e.what()), path, kErrDatabaseLocked);
    throw Error(engineErrorText(code, e.what()), path, code);
}

} // namespace

PretestDatabase::PretestDatabase() = default;
PretestDatabase::~PretestDatabase() = default;

void PretestDatabase::createTemplate(const std::string& path)
{
    try {
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(kCreateTable);
    } catch (const SQLite::Exception& e) {
        rethrow(e, path);
    }
}

void PretestDatabase::open(const std::string& path)
{
    close();
    if (!fileExists(path))
        throw Error(engineErrorText(3044, "'" + path + "' is not a valid path."), path, 3044);
    try {
        auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
        db->exec("PRAGMA busy_timeout = 0");
        db->exec("PRAGMA locking_mode = EXCLUSIVE");
        db->exec("PRAGMA synchronous = FULL");
        // An exclusive lock is taken by the first write and kept until close, which
        // keeps every other copy of the program out for the whole run.
        db->exec("BEGIN EXCLUSIVE");
        db->exec("COMMIT");
        if (!db->tableExists("ClientTable"))
            throw Error(engineErrorText(3078, "The database engine cannot find the table 'ClientTable'."), path, 3078);
        m_db = std::move(db);
        m_path = path;
    } catch (const SQLite::Exception& e) {
        rethrow(e, path);
    }
    m_rowCount = countRows();
}

void PretestDatabase::close()
{
    m_db.reset();
    m_rowCount = 0;
}

SQLite::Database& PretestDatabase::db()
{
    if (!m_db)
        throw Error("The pretest database is not open. Restart the program; if this message returns, check NetPath "
                    "in the settings file.");
    return *m_db;
}

int PretestDatabase::countRows()
{
    try {
        SQLite::Statement query(db(), "SELECT rowid FROM ClientTable ORDER BY rowid");
        int count = 0;
        while (query.executeStep())
            ++count;
        return count;
    } catch (const SQLite::Exception& e) {
        rethrow(e, m_path);
    }
}

void PretestDatabase::addRow(const ClientRecord& record, const std::string& edit, const std::string& deleted)
{
    try {
        SQLite::Statement insert(db(), "INSERT INTO ClientTable (Name, SSN, Age, Gender, Race, Education, Marital, "
                                       "TestDate, TAdmin, FirstConviction, TotalArrests, DomesticArrests, "
                                       "AlcoholArrests, DrugArrests, AssaultArrests, Responses, Edit, \"Delete\") "
                                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        const RecordColumn* columns = recordColumns();
        for (int c = 0; c < kRecordColumnCount; ++c)
            insert.bind(c + 1, toColumnText(columns[c].get(record)));
        insert.bind(kRecordColumnCount + 1, toColumnText(fitWidth(edit, 1)));
        insert.bind(kRecordColumnCount + 2, toColumnText(fitWidth(deleted, 1)));
        insert.exec();
        ++m_rowCount;
    } catch (const SQLite::Exception& e) {
        rethrow(e, m_path);
    }
}

bool PretestDatabase::updateFirstBySSN(const ClientRecord& record)
{
    const auto row = findFirstBySSN(record.SSN.trimmed());
    if (!row)
        return false;
    try {
        std::string sql = "UPDATE ClientTable SET ";
        const RecordColumn* columns = recordColumns();
        bool first = true;
        for (int c = 0; c < kRecordColumnCount; ++c) {
            if (std::string_view(columns[c].name) == "SSN")
                continue;
            sql += (first ? "" : ", ") + std::string(columns[c].name) + " = ?";
            first = false;
        }
        sql += " WHERE rowid = ?";
        SQLite::Statement update(db(), sql);
        int index = 1;
        for (int c = 0; c < kRecordColumnCount; ++c) {
            if (std::string_view(columns[c].name) == "SSN")
                continue;
            update.bind(index++, toColumnText(columns[c].get(record)));
        }
        update.bind(index, static_cast<int64_t>(row->rowId));
        update.exec();
    } catch (const SQLite::Exception& e) {
        rethrow(e, m_path);
    }
    return true;
}

std::vector<PretestRow> PretestDatabase::rows()
{
    std::vector<PretestRow> result;
    try {
        SQLite::Statement query(db(), kSelectAll);
        while (query.executeStep())
            result.push_back(readRow(query));
    } catch (const SQLite::Exception& e) {
        rethrow(e, m_path);
    }
    return result;
}

std::optional<PretestRow> PretestDatabase::findFirstBySSN(const std::string& id)
{
    const std::string wanted = trimmed(id);
    try {
        // A walk from the first row that stops at the first match.
        SQLite::Statement query(db(), kSelectAll);
        while (query.executeStep()) {
            if (trimmed(query.getColumn(2).getString()) == trimmed(cp1252ToUtf8(wanted)))
                return readRow(query);
        }
    } catch (const SQLite::Exception& e) {
        rethrow(e, m_path);
    }
    return std::nullopt;
}

void PretestDatabase::deleteRow(long long rowId)
{
    try {
        SQLite::Statement del(db(), "DELETE FROM ClientTable WHERE rowid = ?");
        del.bind(1, static_cast<int64_t>(rowId));
        if (del.exec() > 0 && m_rowCount > 0)
            --m_rowCount;
    } catch (const SQLite::Exception& e) {
        rethrow(e, m_path);
    }
}

PretestDatabase::Transaction::Transaction(PretestDatabase& database) : m_database(database)
{
    try {
        m_database.db().exec("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& e) {
        rethrow(e, m_database.m_path);
    }
}

PretestDatabase::Transaction::~Transaction()
{
    if (m_done || !m_database.m_db)
        return;
    try {
        m_database.m_db->exec("ROLLBACK");
        m_database.m_rowCount = m_database.countRows();
    } catch (...) {
        // Nothing more can be done here; the next open counts the rows again.
    }
}

void PretestDatabase::Transaction::commit()
{
    try {
        m_database.db().exec("COMMIT");
        m_done = true;
    } catch (const SQLite::Exception& e) {
        rethrow(e, m_database.m_path);
    }
}

} // namespace olp
