#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/ClientRecord.h"

namespace SQLite {
class Database;
}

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

// The pretest database: one SQLite file holding ClientTable. The running program opens
// it for the whole run behind its own lock (DatabaseLock), which keeps every other
// copy and station out; the file itself keeps SQLite's ordinary locking with a rollback
// journal (no WAL, which is unsafe on a network folder), so a reader such as olppp-cli
// can read it meanwhile. Rows are walked in the order they were added (rowid order).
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

    // Opens for the program's own use and counts the rows. A database that another copy
    // or station holds throws Error number 3051; other failures throw with the engine's
    // number.
    void open(const std::string& path);
    // Opens for reading only, beside a running program if there is one; takes no lock of
    // the program's. A database the program keeps busy is reported as held by it.
    void openForReading(const std::string& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }
    // True when this object holds the program's lock on the database at `path`.
    bool holdsLockOn(const std::string& path) const;

    // The mark of the last save that took effect (see SaveIntent); 0 when none.
    std::uint32_t saveMark();
    // The same, read through a connection of its own from the file at `path`, after the
    // engine has undone any transaction that a crash interrupted there.
    static std::uint32_t readSaveMark(const std::string& path);

    // The database row count: counted by open(), raised by addRow().
    int rowCount() const { return m_rowCount; }
    int countRows();

    void addRow(const ClientRecord& record, const std::string& edit = " ", const std::string& deleted = " ");
    // Sets the fifteen columns other than SSN on the first row whose trimmed SSN
    // equals the record's; returns false when no row matches.
    bool updateFirstBySSN(const ClientRecord& record);
    std::vector<PretestRow> rows();
    std::optional<PretestRow> findFirstBySSN(const std::string& id);
    void deleteRow(long long rowId);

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

private:
    SQLite::Database& db();
    [[noreturn]] void raise(const std::exception& e) const;

    std::unique_ptr<DatabaseLock> m_lock;
    std::unique_ptr<SQLite::Database> m_db;
    bool m_readOnly = false;
    std::string m_path;
    int m_rowCount = 0;
};

} // namespace olp
