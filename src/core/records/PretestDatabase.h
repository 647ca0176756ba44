#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/ClientRecord.h"

namespace SQLite {
class Database;
}

namespace olp {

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

// The pretest database: one SQLite file holding ClientTable, opened exclusively for
// the whole run. Rows are walked in the order they were added (rowid order).
class PretestDatabase
{
public:
    PretestDatabase();
    ~PretestDatabase();
    PretestDatabase(const PretestDatabase&) = delete;
    PretestDatabase& operator=(const PretestDatabase&) = delete;

    // Writes an empty database with ClientTable (the template).
    static void createTemplate(const std::string& path);

    // Opens for exclusive use and counts the rows. A database that another copy holds
    // throws Error number 3051; other failures throw with the engine's number.
    void open(const std::string& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }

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
        void commit();

    private:
        PretestDatabase& m_database;
        bool m_done = false;
    };

private:
    SQLite::Database& db();

    std::unique_ptr<SQLite::Database> m_db;
    std::string m_path;
    int m_rowCount = 0;
};

} // namespace olp
