/*
 * Puts ClientTable and its audit trail behind one object whose store is either a local SQLite file
 * or a database server, converting between Windows-1252 record fields and UTF-8 column texts on
 * the way. Every open method calls close first. The writing opens take the program's DatabaseLock
 * before the store is built and keep it only once the store is up. Row work goes through store(),
 * which throws while nothing is open, and m_rowCount is kept by hand between full counts.
 * Transaction brackets store calls with begin and commit, rolling back and recounting when it ends
 * uncommitted.
 */
#include "core/records/PretestDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>

#include "core/Error.h"
#include "core/records/DatabaseLock.h"
#include "core/store/ServerClientStore.h"
#include "core/store/SqliteClientStore.h"
#include "core/util/DatabaseFile.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

const char* const kMsgInsufficientPermissions = "Unable to access database, insufficient permissions. Select 'Run as "
                                                "Administrator' or contact your Network Administrator.";

// For example, 3051 and "The database ..." give "Error 3051:The database ...", with no space after
// the colon.
std::string engineErrorText(int number, const std::string& description)
{
    return "Error " + std::to_string(number) + ":" + description;
}

namespace {

constexpr const char* kServerPrefix = "server ";
// Beside the record files of a desk whose pretests live on a server.
constexpr const char* kDeskLockName = "OLPPP-desk";

// Values are stored as UTF-8, padded to the field's width in characters.
std::string fromColumnText(const std::string& text)
{
    std::string bytes;
    // A text that utf8ToCp1252 reports it cannot convert is kept as it came rather than lost.
    if (!utf8ToCp1252(text, bytes))
        bytes = text;
    return bytes;
}

std::string shownValue(const std::string& bytes)
{
    return "\"" + printableText(trimmed(cp1252ToUtf8(bytes))) + "\"";
}

// "Age: "34" -> "35"; Responses: 3 items changed (12, 40, 99)".
std::string describeChanges(const ClientRecord& before, const ClientRecord& after)
{
    std::string text;
    const RecordColumn* columns = recordColumns();
    // Compares the sixteen stored columns in their fixed-width form, so values that differ only in
    // trailing blanks are equal and skipped.
    for (int c = 0; c < kRecordColumnCount; ++c) {
        const std::string old = columns[c].get(before);
        const std::string now = columns[c].get(after);
        if (old == now)
            continue;
        if (!text.empty())
            text += "; ";
        if (std::string_view(columns[c].name) == "Responses") {
            std::string items;
            int count = 0;
            // Answers are listed by 1-based item number; for example, old "ABC" and new "AXC"
            // differ at index 1 and give "Responses: 1 item changed (2)".
            for (std::size_t i = 0; i < std::max(old.size(), now.size()); ++i) {
                const char a = i < old.size() ? old[i] : ' ';
                const char b = i < now.size() ? now[i] : ' ';
                if (a == b)
                    continue;
                items += (count++ ? ", " : "") + std::to_string(i + 1);
            }
            text +=
                "Responses: " + std::to_string(count) + (count == 1 ? " item" : " items") + " changed (" + items + ")";
        } else {
            text += std::string(columns[c].name) + ": " + shownValue(old) + " -> " + shownValue(now);
        }
    }
    return text;
}

} // namespace

// Produces the column texts in table order: the sixteen record columns, then Edit and Delete, each
// cut or padded to one character. pretestRowOf reads them back by these same positions.
ColumnValues columnValuesOf(const ClientRecord& record, const std::string& edit, const std::string& deleted)
{
    ColumnValues values;
    values.reserve(kClientTableColumnCount);
    const RecordColumn* columns = recordColumns();
    for (int c = 0; c < kRecordColumnCount; ++c)
        values.push_back(cp1252ToUtf8(columns[c].get(record)));
    values.push_back(cp1252ToUtf8(fitWidth(edit, 1)));
    values.push_back(cp1252ToUtf8(fitWidth(deleted, 1)));
    return values;
}

// values.at throws when fewer than eighteen texts arrive. The setters fit each record column to
// its width, but edit and deleted are kept exactly as converted.
PretestRow pretestRowOf(long long key, const ColumnValues& values)
{
    PretestRow row;
    row.rowId = key;
    const RecordColumn* columns = recordColumns();
    for (int c = 0; c < kRecordColumnCount; ++c)
        columns[c].set(row.record, fromColumnText(values.at(static_cast<std::size_t>(c))));
    row.edit = fromColumnText(values.at(kRecordColumnCount));
    row.deleted = fromColumnText(values.at(kRecordColumnCount + 1));
    return row;
}

PretestDatabase::PretestDatabase() = default;
PretestDatabase::~PretestDatabase() = default;

void PretestDatabase::createTemplate(const std::string& path)
{
    SqliteClientStore::createTemplate(path);
}

PretestDatabase::Contents PretestDatabase::contentsOf(const std::string& path)
{
    std::error_code ec;
    // A zero-length file counts as Empty without being opened. A size that cannot be read (ec set)
    // falls through to the engine.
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

// Waits up to 1500 ms and reports a refused hold as error 3051, naming the holder from the lock
// file's note. Any other olp::Error from the lock, such as a lock file that cannot be created, is
// rethrown under the same number with its own text.
std::unique_ptr<DatabaseLock> PretestDatabase::takeLock(const std::string& target, const std::string& shownName)
{
    auto lock = std::make_unique<DatabaseLock>(target);
    try {
        // A command reading the folder holds a shared lock for a moment; wait that out.
        if (!lock->acquireExclusive(1500)) {
            const auto holder = DatabaseLock::exclusiveHolder(target).value_or("another program");
            throw Error(engineErrorText(kErrDatabaseLocked, "The database engine cannot open the file '" + shownName +
                                                                "'. It is already in use by " + printableText(holder) +
                                                                "."),
                        shownName, kErrDatabaseLocked);
        }
    } catch (const Error& e) {
        if (e.number() == kErrDatabaseLocked)
            throw;
        throw Error(engineErrorText(kErrDatabaseLocked, e.text()), shownName, kErrDatabaseLocked);
    }
    return lock;
}

void PretestDatabase::open(const std::string& path)
{
    close();
    if (!fileExists(path))
        throw Error(engineErrorText(3044, "'" + path + "' is not a valid path."), path, 3044);
    // The lock stays in a local until the store is built, so if building throws, its destructor
    // releases it and m_lock stays empty.
    auto lock = takeLock(path, path);
    m_store = std::make_unique<SqliteClientStore>(path, false);
    m_path = path;
    m_lock = std::move(lock);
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
    // The true argument opens the store read-only, and no lock is taken, so this works beside a
    // running program.
    m_store = std::make_unique<SqliteClientStore>(path, true);
    m_path = path;
    m_rowCount = countRows();
}

void PretestDatabase::openServer(const ServerSettings& settings, const std::string& recordFolder)
{
    close();
    m_serverSettings = settings;
    // The lock is the OLPPP-desk file in the record folder, so two copies working on the same
    // desk's records refuse each other.
    const std::string target = joinPath(recordFolder, kDeskLockName);
    auto lock = takeLock(target, recordFolder);
    m_store = std::make_unique<ServerClientStore>(settings, ServerClientStore::Use::Program, m_prompt, &m_password);
    m_path = m_store->identity();
    m_lock = std::move(lock);
    m_rowCount = countRows();
}

void PretestDatabase::openServerForReading(const ServerSettings& settings)
{
    close();
    m_serverSettings = settings;
    m_store = std::make_unique<ServerClientStore>(settings, ServerClientStore::Use::Reading, m_prompt, &m_password);
    m_path = m_store->identity();
    m_rowCount = countRows();
}

std::string PretestDatabase::description() const
{
    return m_store ? m_store->description() : std::string("no pretest database");
}

bool PretestDatabase::holdsLockOn(const std::string& path) const
{
    if (!m_lock || !m_lock->held() || !m_store)
        return false;
    // Server names compare as given. File paths compare after weakly_canonical, so two spellings
    // of one file match, with a fallback to the raw strings when resolving fails.
    if (namesServer(path) || m_store->isServer())
        return path == m_path;
    std::error_code ec1;
    std::error_code ec2;
    const auto mine = std::filesystem::weakly_canonical(m_path, ec1);
    const auto theirs = std::filesystem::weakly_canonical(path, ec2);
    return !ec1 && !ec2 ? mine == theirs : m_path == path;
}

bool PretestDatabase::namesServer(const std::string& storeName)
{
    return storeName.rfind(kServerPrefix, 0) == 0;
}

std::string PretestDatabase::lockTargetFor(const std::string& storeName, const std::string& recordFilePath)
{
    // A file store is its own target (DatabaseLock adds ".lock"); a server store is guarded by the
    // desk lock beside the record file.
    return namesServer(storeName) ? joinPath(parentFolder(recordFilePath), kDeskLockName) : storeName;
}

std::uint32_t PretestDatabase::saveMark()
{
    return store().saveMark();
}

// A file is read on its own connection, and an open server that matches the name is asked
// directly. Otherwise a separate connection is made with the current settings, and it must reach
// the same server and desk that the intent file names.
std::uint32_t PretestDatabase::readSaveMark(const std::string& storeName)
{
    if (!namesServer(storeName))
        return SqliteClientStore::readSaveMark(storeName);
    if (m_store && m_store->isServer() && m_path == storeName)
        return m_store->saveMark();
    ServerSettings settings = m_serverSettings;
    if (!settings.useServer)
        throw Error("The interrupted save was made on " + storeName.substr(std::string(kServerPrefix).size()) +
                        ", but the settings now name this computer's file. Set the server back in the settings "
                        "so that the save can be settled.",
                    storeName);
    ServerClientStore settle(settings, ServerClientStore::Use::Program, m_prompt, &m_password);
    if (settle.identity() != storeName)
        throw Error("The interrupted save was made on " + storeName.substr(std::string(kServerPrefix).size()) +
                        ", but the settings now name " + settle.identity().substr(std::string(kServerPrefix).size()) +
                        ". Set the server and desk back in the settings so that the save can be settled.",
                    storeName);
    return settle.saveMark();
}

void PretestDatabase::close()
{
    // The store goes before the lock, so the lock covers the connection until the connection is
    // gone.
    m_store.reset();
    m_lock.reset();
    m_path.clear();
    m_rowCount = 0;
}

ClientStore& PretestDatabase::store()
{
    if (!m_store)
        throw Error("The pretest database is not open. Restart the program; if this message returns, check NetPath "
                    "and the server settings in the settings file.");
    return *m_store;
}

int PretestDatabase::countRows()
{
    return store().countRows();
}

void PretestDatabase::addRow(const ClientRecord& record, const std::string& edit, const std::string& deleted)
{
    store().insertRow(columnValuesOf(record, edit, deleted));
    // The count is raised here rather than recounted; an uncommitted Transaction recounts it when
    // it ends.
    ++m_rowCount;
}

bool PretestDatabase::updateFirstBySSN(const ClientRecord& record, std::string* changes)
{
    const auto row = findFirstBySSN(record.SSN.trimmed());
    if (!row)
        return false;
    // Only the fifteen record columns other than SSN are sent, by table index; the Edit and Delete
    // values built here are not written.
    const ColumnValues values = columnValuesOf(record, " ", " ");
    std::vector<std::pair<int, std::string>> columns;
    const RecordColumn* recordCols = recordColumns();
    for (int c = 0; c < kRecordColumnCount; ++c)
        if (std::string_view(recordCols[c].name) != "SSN")
            columns.emplace_back(c, values[static_cast<std::size_t>(c)]);
    store().updateRow(row->rowId, columns);
    if (changes)
        *changes = describeChanges(row->record, record);
    return true;
}

std::vector<PretestRow> PretestDatabase::rows()
{
    std::vector<PretestRow> result;
    store().walk([&result](long long key, const ColumnValues& values) { result.push_back(pretestRowOf(key, values)); });
    return result;
}

std::optional<PretestRow> PretestDatabase::findFirstBySSN(const std::string& id)
{
    const auto found = store().firstBySSN(cp1252ToUtf8(trimmed(id)));
    if (!found)
        return std::nullopt;
    return pretestRowOf(found->first, found->second);
}

void PretestDatabase::deleteRow(long long rowId)
{
    // The count falls only when the store reports that a row was removed, and never below zero.
    if (store().deleteRow(rowId) && m_rowCount > 0)
        --m_rowCount;
}

void PretestDatabase::deleteClient(long long rowId, const std::string& clientId)
{
    // If the row is gone, the throw leaves the transaction uncommitted, so its destructor rolls
    // back and nothing reaches the trail. The count falls only after commit.
    Transaction transaction(*this);
    if (!store().deleteRow(rowId))
        throw Error("The client " + printableText(cp1252ToUtf8(trimmed(clientId))) +
                    " is no longer in the pretest database; another desk may have deleted it.");
    appendAudit("maintenance delete", 0, clientId, {});
    transaction.commit();
    if (m_rowCount > 0)
        --m_rowCount;
}

std::string PretestDatabase::desk() const
{
    if (m_store && m_store->isServer())
        return m_serverSettings.desk;
    // On a server the configured desk is used as it stands; for a file, an empty desk setting
    // falls back to a name made from the database's folder.
    return m_serverSettings.desk.empty() ? defaultDeskName(parentFolder(m_path)) : m_serverSettings.desk;
}

void PretestDatabase::appendAudit(const std::string& operation, int recordNumber, const std::string& clientId,
                                  const std::string& details)
{
    AuditEntry entry;
    entry.desk = desk();
    entry.osUser = operatingSystemUser();
    entry.operation = operation;
    entry.recordNumber = recordNumber;
    entry.clientId = cp1252ToUtf8(trimmed(clientId));
    entry.details = details;
    store().appendAudit(entry);
}

std::vector<AuditEntry> PretestDatabase::audit(const AuditFilter& filter)
{
    return store().audit(filter);
}

PretestDatabase::Transaction::Transaction(PretestDatabase& database) : m_database(database)
{
    m_database.store().begin();
}

PretestDatabase::Transaction::~Transaction()
{
    // An uncommitted transaction is rolled back and the count refreshed, since addRow or deleteRow
    // may have changed it inside. A store closed in the meantime is left alone.
    if (m_done || !m_database.m_store)
        return;
    try {
        m_database.m_store->rollback();
        m_database.m_rowCount = m_database.countRows();
    } catch (...) {
        // Nothing more can be done here; the next open counts the rows again.
    }
}

void PretestDatabase::Transaction::setSaveMark(std::uint32_t mark)
{
    // The file stores it as a signed 32-bit number and silently turns a larger one to 0.
    if (mark == 0 || mark > 0x7FFFFFFFU)
        throw Error("A save mark must lie between 1 and 2147483647.");
    m_database.store().setSaveMark(mark);
}

void PretestDatabase::Transaction::commit()
{
    m_database.store().commit();
    // m_done is set only after commit returns, so a failing commit still rolls back in the
    // destructor.
    m_done = true;
}

} // namespace olp
