#include "core/records/PretestDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <filesystem>

#include "core/Error.h"
#include "core/records/DatabaseLock.h"
#include "core/util/DatabaseFile.h"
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
        throw Error(engineErrorText(kErrDatabaseLocked, oneLine(e.what())), path, kErrDatabaseLocked);
    throw Error(engineErrorText(code, oneLine(e.what())), path, code);
}

} // namespace

PretestDatabase::PretestDatabase() = default;
PretestDatabase::~PretestDatabase() = default;

void PretestDatabase::createTemplate(const std::string& path)
{
    // Made beside and renamed, so that no one ever copies a template without its table.
    const std::string temporary = createTemporaryBeside(path);
    try {
        {
            SQLite::Database db(temporary, SQLite::OPEN_READWRITE);
            db.exec(kCreateTable);
        }
    } catch (const SQLite::Exception& e) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        rethrow(e, path);
    }
    renameIntoPlace(temporary, path);
}

PretestDatabase::Contents PretestDatabase::contentsOf(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0 && !ec)
        return Contents::Empty;
    rollBackInterruptedWrite(path);
    try {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        if (db.tableExists("ClientTable"))
            return Contents::Ready;
        SQLite::Statement query(db, "SELECT count(*) FROM sqlite_master");
        query.executeStep();
        return query.getColumn(0).getInt() == 0 ? Contents::Empty : Contents::Other;
    } catch (const SQLite::Exception&) {
        return Contents::Unreadable;
    }
}

void PretestDatabase::open(const std::string& path)
{
    close();
    if (!fileExists(path))
        throw Error(engineErrorText(3044, "'" + path + "' is not a valid path."), path, 3044);
    auto lock = std::make_unique<DatabaseLock>(path);
    try {
        // A command reading the folder holds a shared lock for a moment; wait that out.
        if (!lock->acquireExclusive(1500)) {
            const auto holder = DatabaseLock::exclusiveHolder(path).value_or("another program");
            throw Error(engineErrorText(kErrDatabaseLocked, "The database engine cannot open the file '" + path +
                                                                "'. It is already in use by " + printableText(holder) +
                                                                "."),
                        path, kErrDatabaseLocked);
        }
    } catch (const Error& e) {
        if (e.number() == kErrDatabaseLocked)
            throw;
        throw Error(engineErrorText(kErrDatabaseLocked, e.text()), path, kErrDatabaseLocked);
    }
    try {
        auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
        // Readers hold the file for moments only; a save waits for them.
        db->exec("PRAGMA busy_timeout = 5000");
        db->exec("PRAGMA synchronous = FULL");
        // A rollback journal, never WAL: WAL needs shared memory that a network folder
        // does not give, and readers on other stations would see a damaged database.
        db->exec("PRAGMA journal_mode = DELETE");
        if (!db->tableExists("ClientTable"))
            throw Error(engineErrorText(3078, "The database engine cannot find the table 'ClientTable'."), path, 3078);
        m_db = std::move(db);
        m_path = path;
        m_lock = std::move(lock);
        m_readOnly = false;
    } catch (const SQLite::Exception& e) {
        rethrow(e, path);
    }
    m_rowCount = countRows();
}

void PretestDatabase::openForReading(const std::string& path)
{
    close();
    if (!fileExists(path))
        throw Error("The pretest database " + path +
                        " does not exist yet: no pretest has been saved with this program folder. Check NetPath "
                        "in the settings file.",
                    path);
    m_readOnly = true;
    m_path = path;
    try {
        // Read and write where the file allows it, so that the engine can undo a
        // transaction that a crash interrupted; this connection itself only reads.
        auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
        db->exec("PRAGMA busy_timeout = 3000");
        if (!db->tableExists("ClientTable"))
            throw Error(engineErrorText(3078, "The database engine cannot find the table 'ClientTable'."), path, 3078);
        m_db = std::move(db);
    } catch (const SQLite::Exception& e) {
        m_db.reset();
        raise(e);
    }
    m_rowCount = countRows();
}

bool PretestDatabase::holdsLockOn(const std::string& path) const
{
    if (!m_lock || !m_lock->held() || !m_db)
        return false;
    std::error_code ec1;
    std::error_code ec2;
    const auto mine = std::filesystem::weakly_canonical(m_path, ec1);
    const auto theirs = std::filesystem::weakly_canonical(path, ec2);
    return !ec1 && !ec2 ? mine == theirs : m_path == path;
}

std::uint32_t PretestDatabase::saveMark()
{
    try {
        SQLite::Statement query(db(), "PRAGMA user_version");
        query.executeStep();
        return static_cast<std::uint32_t>(query.getColumn(0).getInt64());
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

std::uint32_t PretestDatabase::readSaveMark(const std::string& path)
{
    if (!fileExists(path))
        throw Error("The pretest database " + path + " is missing.", path);
    try {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        db.exec("PRAGMA busy_timeout = 5000");
        SQLite::Statement query(db, "PRAGMA user_version");
        query.executeStep();
        return static_cast<std::uint32_t>(query.getColumn(0).getInt64());
    } catch (const SQLite::Exception& e) {
        rethrow(e, path);
    }
}

void PretestDatabase::close()
{
    m_db.reset();
    m_lock.reset();
    m_rowCount = 0;
    m_readOnly = false;
}

void PretestDatabase::raise(const std::exception& e) const
{
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e);
    if (!sqlite)
        throw Error(printableText(e.what()), m_path);
    const int code = sqlite->getErrorCode();
    if (m_readOnly && (code == SQLITE_BUSY || code == SQLITE_LOCKED)) {
        if (const auto holder = DatabaseLock::exclusiveHolder(m_path))
            throw Error("The pretest database " + m_path + " is held by the running program (" +
                            printableText(*holder) + "), which kept it busy too long to be read now: " +
                            oneLine(sqlite->what()) + ". Try again in a moment, or close the program first.",
                        m_path);
    }
    if (!m_readOnly && (code == SQLITE_BUSY || code == SQLITE_LOCKED)) {
        // Our own lock keeps every copy of the program out: the holder opened the file itself.
        const std::string holder = DatabaseLock::engineLockHolder(m_path).value_or("another program");
        throw Error(engineErrorText(kErrDatabaseLocked, "The pretest database " + m_path + " is held by " +
                                                            printableText(holder) + " (" + oneLine(sqlite->what()) +
                                                            "). Close that program, then try again."),
                    m_path, kErrDatabaseLocked);
    }
    rethrow(*sqlite, m_path);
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
        raise(e);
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
        raise(e);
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
        raise(e);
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
        raise(e);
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
        raise(e);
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
        raise(e);
    }
}

PretestDatabase::Transaction::Transaction(PretestDatabase& database) : m_database(database)
{
    try {
        m_database.db().exec("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& e) {
        m_database.raise(e);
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

void PretestDatabase::Transaction::setSaveMark(std::uint32_t mark)
{
    // The engine stores it as a signed 32-bit number and silently turns a larger one to 0.
    if (mark == 0 || mark > 0x7FFFFFFFU)
        throw Error("A save mark must lie between 1 and 2147483647.");
    try {
        // A pragma takes no bound value; the number is ours, never outside text.
        m_database.db().exec("PRAGMA user_version = " + std::to_string(mark));
    } catch (const SQLite::Exception& e) {
        m_database.raise(e);
    }
}

void PretestDatabase::Transaction::commit()
{
    try {
        m_database.db().exec("COMMIT");
        m_done = true;
    } catch (const SQLite::Exception& e) {
        m_database.raise(e);
    }
}

} // namespace olp
