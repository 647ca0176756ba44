#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/ClientRecord.h"
#include "core/store/ClientStore.h"
#include "core/store/ServerSettings.h"

namespace olp {

class DatabaseLock;

// Texts shown when the pretest database is held by another running copy.
extern const char* const kMsgInsufficientPermissions;
constexpr int kErrDatabaseLocked = 3051;

// "Error " + number + ":" + description, the form every engine error takes.
std::string engineErrorText(int number, const std::string& description);

// One row of ClientTable: its position key and the record fields it stores
// (EditCount, NameDeleted and CarriedScore stay blank), plus Edit and "Delete".
struct PretestRow
{
    long long rowId = 0;
    ClientRecord record;
    std::string edit;
    std::string deleted;
};

// The pretest database: ClientTable and its audit trail, in this computer's SQLite file
// or on a database server (see ClientStore); callers need not know which. The running
// program opens it for the whole run behind its own lock (DatabaseLock): on the file
// itself, or, with a server that several desks share, on the desk's record folder, so
// that a second copy on the same records is refused either way. Rows are walked in the
// order they were added.
class PretestDatabase
{
public:
    PretestDatabase();
    ~PretestDatabase();
    PretestDatabase(const PretestDatabase&) = delete;
    PretestDatabase& operator=(const PretestDatabase&) = delete;

    // Writes an empty database with ClientTable (the template).
    static void createTemplate(const std::string& path);
    // What a file offered as a pretest database or its template holds.
    enum class Contents
    {
        Ready,      // it has ClientTable
        Empty,      // no tables at all (a zero-length file too): nothing to lose by making it again
        Unreadable, // not a database the engine can open
        Other       // tables, but not ClientTable
    };
    static Contents contentsOf(const std::string& path);

    // Opens the file for the program's own use and counts the rows. A database that
    // another copy or station holds throws Error number 3051; other failures throw
    // with the engine's number.
    void open(const std::string& path);
    // Opens the file for reading only, beside a running program if there is one; takes
    // no lock of the program's. A database the program keeps busy is reported as held.
    void openForReading(const std::string& path);
    // The same two on the server `settings` name. `recordFolder` is the folder of the
    // desk's record files, which the running program locks.
    void openServer(const ServerSettings& settings, const std::string& recordFolder);
    void openServerForReading(const ServerSettings& settings);
    void close();
    bool isOpen() const { return m_store != nullptr; }
    bool isServer() const { return m_store && m_store->isServer(); }
    // What names the open store in an intent file: the file's path, or the server and desk.
    const std::string& path() const { return m_path; }
    // "the file ..." or "the database server ...", for the status line and messages.
    std::string description() const;
    // True when this object holds the program's lock on the store named `path`.
    bool holdsLockOn(const std::string& path) const;

    // Server settings and the password question used by the next openServer and by
    // settling an interrupted save before the store is open.
    void setServerSettings(const ServerSettings& settings) { m_serverSettings = settings; }
    const ServerSettings& serverSettings() const { return m_serverSettings; }
    void setPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }
    const PasswordPrompt& passwordPrompt() const { return m_prompt; }
    // The password typed this run, kept for the rest of it (in memory only).
    std::string* passwordOfThisRun() { return &m_password; }

    // The mark of the last save that took effect (see SaveIntent); 0 when none.
    std::uint32_t saveMark();
    // The mark of the store that an intent file names, read after that store has
    // settled anything a crash interrupted: a file through a connection of its own,
    // the server after the killed run's session has ended.
    std::uint32_t readSaveMark(const std::string& storeName);
    // The file whose lock guards the store an intent file names.
    static std::string lockTargetFor(const std::string& storeName, const std::string& recordFilePath);
    static bool namesServer(const std::string& storeName);

    // The database row count: counted by open(), raised by addRow().
    int rowCount() const { return m_rowCount; }
    int countRows();

    void addRow(const ClientRecord& record, const std::string& edit = " ", const std::string& deleted = " ");
    // Sets the fifteen columns other than SSN on the first row whose trimmed SSN
    // equals the record's; returns false when no row matches. `changes`, when given,
    // receives what changed, old -> new (for answers, how many and which items).
    bool updateFirstBySSN(const ClientRecord& record, std::string* changes = nullptr);
    std::vector<PretestRow> rows();
    std::optional<PretestRow> findFirstBySSN(const std::string& id);
    void deleteRow(long long rowId);
    // Deletes one row as the supervisor's maintenance does, and records it in the trail.
    void deleteClient(long long rowId, const std::string& clientId);

    // The audit trail: a row for each change to client data; rows are only ever added.
    void appendAudit(const std::string& operation, int recordNumber, const std::string& clientId,
                     const std::string& details);
    std::vector<AuditEntry> audit(const AuditFilter& filter = {});
    // This desk's name in save marks and the trail.
    std::string desk() const;

    // Groups changes so that they land together or not at all; a transaction that is
    // not committed is rolled back (and the row count recounted) when it ends.
    class Transaction
    {
    public:
        explicit Transaction(PretestDatabase& database);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Stores `mark` as the database's save mark when the transaction commits.
        void setSaveMark(std::uint32_t mark);
        void commit();

    private:
        PretestDatabase& m_database;
        bool m_done = false;
    };

    // The store itself, for copying between stores.
    ClientStore& store();

private:
    std::unique_ptr<DatabaseLock> takeLock(const std::string& target, const std::string& shownName);

    std::unique_ptr<DatabaseLock> m_lock;
    std::unique_ptr<ClientStore> m_store;
    std::string m_path;
    int m_rowCount = 0;
    ServerSettings m_serverSettings;
    PasswordPrompt m_prompt;
    std::string m_password; // asked once per run, never written anywhere
};

// Converts between record fields (Windows-1252) and column texts (UTF-8).
ColumnValues columnValuesOf(const ClientRecord& record, const std::string& edit, const std::string& deleted);
PretestRow pretestRowOf(long long key, const ColumnValues& values);

} // namespace olp
