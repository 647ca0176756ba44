/*
 * Keeps ClientTable and its audit trail in a SQLite file through SQLiteCpp. The constructor opens
 * one connection that lasts as long as the store and tunes it for reading or writing. A writing
 * connection also gains the audit table, its guard triggers and the ID index. Each method after
 * that runs its statements on that connection and turns any SQLite exception into an Error through
 * raise, which can name whoever holds the lock. Changes meant to land together run between begin
 * and commit, or rollback. setSaveMark writes user_version inside that transaction, so the mark
 * commits with the rows. createTemplate and readSaveMark are static, use short connections of
 * their own and map errors through rethrow.
 */
#include "core/store/SqliteClientStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>
#include <sqlite3.h>

#include "core/Error.h"
#include "core/records/DatabaseLock.h"
#include "core/records/PretestDatabase.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

namespace {

// Every column is TEXT, and "Delete" is quoted because DELETE is an SQL keyword; the table
// declares no key, so rows are addressed by SQLite's implicit rowid.
constexpr const char* kCreateTable =
    "CREATE TABLE ClientTable (Name TEXT, SSN TEXT, Age TEXT, Gender TEXT, Race TEXT, Education TEXT, "
    "Marital TEXT, TestDate TEXT, TAdmin TEXT, FirstConviction TEXT, TotalArrests TEXT, DomesticArrests TEXT, "
    "AlcoholArrests TEXT, DrugArrests TEXT, AssaultArrests TEXT, Responses TEXT, Edit TEXT, \"Delete\" TEXT)";

// The audit trail only grows: the triggers refuse every change to a row written.
constexpr const char* kCreateAudit[] = {
    "CREATE TABLE IF NOT EXISTS AuditTrail (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "At TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now')), Desk TEXT NOT NULL, OsUser TEXT NOT NULL, "
    "Operation TEXT NOT NULL, RecordNumber INTEGER NOT NULL, ClientId TEXT NOT NULL, Details TEXT NOT NULL)",
    "CREATE TRIGGER IF NOT EXISTS AuditTrailNoUpdate BEFORE UPDATE ON AuditTrail "
    "BEGIN SELECT RAISE(ABORT, 'the audit trail cannot be changed'); END",
    "CREATE TRIGGER IF NOT EXISTS AuditTrailNoDelete BEFORE DELETE ON AuditTrail "
    "BEGIN SELECT RAISE(ABORT, 'the audit trail cannot be changed'); END",
    // The posttest looks its pretest up by ID.
    "CREATE INDEX IF NOT EXISTS ClientTableSSN ON ClientTable (trim(SSN))",
};

// rowid comes first, so result column 0 is the row's key and the ClientTable fields start at
// column 1, which readValues relies on.
constexpr const char* kSelectColumns =
    "SELECT rowid, Name, SSN, Age, Gender, Race, Education, Marital, TestDate, TAdmin, FirstConviction, "
    "TotalArrests, DomesticArrests, AlcoholArrests, DrugArrests, AssaultArrests, Responses, Edit, \"Delete\" "
    "FROM ClientTable";

// Field c comes from result column c + 1, one past rowid; a NULL field reads as an empty string,
// so callers cannot tell NULL from ''.
ColumnValues readValues(SQLite::Statement& query)
{
    ColumnValues values(kClientTableColumnCount);
    for (int c = 0; c < kClientTableColumnCount; ++c) {
        const SQLite::Column column = query.getColumn(c + 1);
        values[static_cast<std::size_t>(c)] = column.isNull() ? std::string() : column.getString();
    }
    return values;
}

// Used where no store object exists. Busy, locked, permission, read-only and cannot-open failures
// are all reported as kErrDatabaseLocked with SQLite's message; every other failure keeps SQLite's
// own error code as its number.
[[noreturn]] void rethrow(const SQLite::Exception& e, const std::string& path)
{
    const int code = e.getErrorCode();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_PERM || code == SQLITE_READONLY ||
        code == SQLITE_CANTOPEN)
        throw Error(engineErrorText(kErrDatabaseLocked, oneLine(e.what())), path, kErrDatabaseLocked);
    throw Error(engineErrorText(code, oneLine(e.what())), path, code);
}

} // namespace

SqliteClientStore::SqliteClientStore(const std::string& path, bool forReading) : m_path(path), m_readOnly(forReading)
{
    try {
        // Read and write even for reading, so that the engine can undo a transaction
        // that a crash interrupted; a reading connection itself only reads.
        auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
        // Readers wait up to 3 seconds for a lock and writers up to 5; past that a statement fails
        // with SQLITE_BUSY, which raise explains.
        if (forReading) {
            db->exec("PRAGMA busy_timeout = 3000");
        } else {
            // Readers hold the file for moments only; a save waits for them.
            db->exec("PRAGMA busy_timeout = 5000");
            // FULL syncs to disk at each commit, so a committed save survives a power loss.
            db->exec("PRAGMA synchronous = FULL");
            // A rollback journal, never WAL: WAL needs shared memory that a network folder
            // does not give, and readers on other stations would see a damaged database.
            db->exec("PRAGMA journal_mode = DELETE");
        }
        // A file without ClientTable is refused with error number 3078, whether it is opened for
        // reading or for writing.
        if (!db->tableExists("ClientTable"))
            throw Error(engineErrorText(3078, "The database engine cannot find the table 'ClientTable'."), path, 3078);
        // The IF NOT EXISTS statements do nothing on a database that already has these objects,
        // and the transaction makes the additions all-or-nothing.
        if (!forReading) {
            // A database made before the audit trail existed gains it here.
            SQLite::Transaction transaction(*db);
            for (const char* sql : kCreateAudit)
                db->exec(sql);
            transaction.commit();
        }
        // The connection is kept only after every step above has succeeded; on a throw the local
        // unique_ptr closes it and no store object is made.
        m_db = std::move(db);
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

SqliteClientStore::~SqliteClientStore() = default;

void SqliteClientStore::createTemplate(const std::string& path)
{
    // Made beside and renamed, so that no one ever copies a template without its table.
    const std::string temporary = createTemporaryBeside(path);
    try {
        {
            // Opened without the create flag, so the file must already exist; an empty file opens
            // as an empty database. The inner scope closes the connection before the rename, so
            // the renamed file is complete.
            SQLite::Database db(temporary, SQLite::OPEN_READWRITE);
            db.exec(kCreateTable);
            for (const char* sql : kCreateAudit)
                db.exec(sql);
        }
    } catch (const SQLite::Exception& e) {
        // The half-made temporary is removed and any error from that removal is ignored, so the
        // caller sees the SQLite error, reported against the target path.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        rethrow(e, path);
    }
    // Only a template that got every table and trigger reaches this rename.
    renameIntoPlace(temporary, path);
}

std::uint32_t SqliteClientStore::readSaveMark(const std::string& path)
{
    // Checked first because opening a missing file without the create flag fails as cannot-open,
    // which rethrow would report as a locked database.
    if (!fileExists(path))
        throw Error("The pretest database " + path + " is missing.", path);
    try {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        db.exec("PRAGMA busy_timeout = 5000");
        SQLite::Statement query(db, "PRAGMA user_version");
        query.executeStep();
        // user_version is read as a 64-bit integer and narrowed to the 32-bit mark.
        return static_cast<std::uint32_t>(query.getColumn(0).getInt64());
    } catch (const SQLite::Exception& e) {
        rethrow(e, path);
    }
}

void SqliteClientStore::raise(const SQLite::Exception& e) const
{
    const int code = e.getErrorCode();
    // When a reading connection was kept waiting and DatabaseLock reports an exclusive holder, the
    // message names the running program. With no holder reported, the error falls through to the
    // generic mapping below.
    if (m_readOnly && (code == SQLITE_BUSY || code == SQLITE_LOCKED)) {
        if (const auto holder = DatabaseLock::exclusiveHolder(m_path))
            throw Error("The pretest database " + m_path + " is held by the running program (" +
                            printableText(*holder) + "), which kept it busy too long to be read now: " +
                            oneLine(e.what()) + ". Try again in a moment, or close the program first.",
                        m_path);
    }
    // When a writing connection was kept waiting, the message names whoever holds the engine's
    // lock, or "another program" when none is found, and the error always carries
    // kErrDatabaseLocked.
    if (!m_readOnly && (code == SQLITE_BUSY || code == SQLITE_LOCKED)) {
        // Our own lock keeps every copy of the program out: the holder opened the file itself.
        const std::string holder = DatabaseLock::engineLockHolder(m_path).value_or("another program");
        throw Error(engineErrorText(kErrDatabaseLocked, "The pretest database " + m_path + " is held by " +
                                                            printableText(holder) + " (" + oneLine(e.what()) +
                                                            "). Close that program, then try again."),
                    m_path, kErrDatabaseLocked);
    }
    // Every other code, and a reader's busy error with no holder, goes through rethrow.
    rethrow(e, m_path);
}

int SqliteClientStore::countRows()
{
    try {
        SQLite::Statement query(*m_db, "SELECT count(*) FROM ClientTable");
        query.executeStep();
        return query.getColumn(0).getInt();
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

void SqliteClientStore::insertRow(const ColumnValues& values)
{
    try {
        SQLite::Statement insert(*m_db, "INSERT INTO ClientTable (Name, SSN, Age, Gender, Race, Education, Marital, "
                                        "TestDate, TAdmin, FirstConviction, TotalArrests, DomesticArrests, "
                                        "AlcoholArrests, DrugArrests, AssaultArrests, Responses, Edit, \"Delete\") "
                                        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // values must hold at least kClientTableColumnCount entries, or at() throws
        // std::out_of_range, which the catch below does not turn into an Error; entries past that
        // count are ignored.
        for (int c = 0; c < kClientTableColumnCount; ++c)
            insert.bind(c + 1, values.at(static_cast<std::size_t>(c)));
        insert.exec();
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

std::optional<std::pair<long long, ColumnValues>> SqliteClientStore::firstBySSN(const std::string& id)
{
    try {
        // Both sides are trimmed, so the lookup can use the ClientTableSSN index on trim(SSN), and
        // " 123 " finds a row stored as "123 ". ORDER BY rowid LIMIT 1 returns the oldest of
        // several rows that share an ID.
        SQLite::Statement query(*m_db, std::string(kSelectColumns) + " WHERE trim(SSN) = ? ORDER BY rowid LIMIT 1");
        query.bind(1, trimmed(id));
        if (query.executeStep())
            return std::make_pair(static_cast<long long>(query.getColumn(0).getInt64()), readValues(query));
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
    return std::nullopt;
}

void SqliteClientStore::updateRow(long long key, const std::vector<std::pair<int, std::string>>& columns)
{
    // An empty list changes nothing and builds no statement.
    if (columns.empty())
        return;
    // Each entry names a column by its index in clientTableColumns(). The name is quoted into the
    // text and only the value is bound. For two entries the text reads SET "<first>" = ?,
    // "<second>" = ? WHERE rowid = ?, and the key binds at index 3.
    std::string sql = "UPDATE ClientTable SET ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", \"" : "\"") + std::string(clientTableColumns()[columns[i].first]) + "\" = ?";
    sql += " WHERE rowid = ?";
    try {
        SQLite::Statement update(*m_db, sql);
        int index = 1;
        for (const auto& column : columns)
            update.bind(index++, column.second);
        update.bind(index, static_cast<int64_t>(key));
        update.exec();
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

void SqliteClientStore::walk(const std::function<void(long long, const ColumnValues&)>& visit)
{
    try {
        // Rows are visited in rowid order, which copyClientTable relies on to skip the rows a
        // target held before a copy; exceptions thrown by visit that are not SQLite exceptions
        // pass through unchanged.
        SQLite::Statement query(*m_db, std::string(kSelectColumns) + " ORDER BY rowid");
        while (query.executeStep())
            visit(static_cast<long long>(query.getColumn(0).getInt64()), readValues(query));
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

bool SqliteClientStore::deleteRow(long long key)
{
    try {
        SQLite::Statement del(*m_db, "DELETE FROM ClientTable WHERE rowid = ?");
        del.bind(1, static_cast<int64_t>(key));
        // Returns false, without an error, when no row has that key.
        return del.exec() > 0;
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

std::uint32_t SqliteClientStore::saveMark()
{
    try {
        SQLite::Statement query(*m_db, "PRAGMA user_version");
        query.executeStep();
        return static_cast<std::uint32_t>(query.getColumn(0).getInt64());
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

void SqliteClientStore::begin()
{
    try {
        // IMMEDIATE takes the write lock at once, so a competing writer waits or fails here,
        // within busy_timeout, rather than partway through the changes.
        m_db->exec("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

void SqliteClientStore::setSaveMark(std::uint32_t mark)
{
    try {
        // A pragma takes no bound value; the number is ours, never outside text.
        m_db->exec("PRAGMA user_version = " + std::to_string(mark));
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

void SqliteClientStore::commit()
{
    try {
        m_db->exec("COMMIT");
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

void SqliteClientStore::rollback()
{
    try {
        // With no handle, or with the connection back in autocommit mode, no transaction is open,
        // so rollback does nothing and raises no error after a commit or a failed begin.
        if (!m_db->getHandle() || sqlite3_get_autocommit(m_db->getHandle()))
            return;
        m_db->exec("ROLLBACK");
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

void SqliteClientStore::appendAudit(const AuditEntry& entry)
{
    try {
        // Id and At are left to the table's defaults, so each entry gets the next number and the
        // engine's UTC time of the insert.
        SQLite::Statement insert(*m_db, "INSERT INTO AuditTrail (Desk, OsUser, Operation, RecordNumber, ClientId, "
                                        "Details) VALUES (?,?,?,?,?,?)");
        insert.bind(1, entry.desk);
        insert.bind(2, entry.osUser);
        insert.bind(3, entry.operation);
        insert.bind(4, entry.recordNumber);
        insert.bind(5, entry.clientId);
        insert.bind(6, entry.details);
        insert.exec();
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
}

std::vector<AuditEntry> SqliteClientStore::audit(const AuditFilter& filter)
{
    std::vector<AuditEntry> entries;
    try {
        // A database read beside the program may predate the trail.
        if (!m_db->tableExists("AuditTrail"))
            return entries;
        // Each filter is skipped when its text is empty. The first placeholder gets the raw ID and
        // the second the trimmed one, so an ID of only spaces is not empty and matches entries
        // whose ClientId trims to ''. since is compared as text against At, so it orders correctly
        // only in At's year-first form.
        SQLite::Statement query(*m_db, "SELECT Id, At, Desk, OsUser, Operation, RecordNumber, ClientId, Details "
                                       "FROM AuditTrail WHERE (? = '' OR trim(ClientId) = ?) AND (? = '' OR At >= ?) "
                                       "ORDER BY Id");
        query.bind(1, filter.clientId);
        query.bind(2, trimmed(filter.clientId));
        query.bind(3, filter.since);
        query.bind(4, filter.since);
        while (query.executeStep()) {
            AuditEntry entry;
            entry.id = static_cast<long long>(query.getColumn(0).getInt64());
            entry.at = query.getColumn(1).getString();
            entry.desk = query.getColumn(2).getString();
            entry.osUser = query.getColumn(3).getString();
            entry.operation = query.getColumn(4).getString();
            entry.recordNumber = query.getColumn(5).getInt();
            entry.clientId = query.getColumn(6).getString();
            entry.details = query.getColumn(7).getString();
            entries.push_back(std::move(entry));
        }
    } catch (const SQLite::Exception& e) {
        raise(e);
    }
    return entries;
}

} // namespace olp
