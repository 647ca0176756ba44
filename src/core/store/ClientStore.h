#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace olp {

// The eighteen columns of ClientTable in table order, as UTF-8 text.
constexpr int kClientTableColumnCount = 18;
const char* const* clientTableColumns();
using ColumnValues = std::vector<std::string>;

// One row of the audit trail. `at` is UTC, "YYYY-MM-DD HH:MM:SS".
struct AuditEntry
{
    long long id = 0;
    std::string at;
    std::string desk;
    std::string osUser;
    std::string operation;
    int recordNumber = 0; // 0 when the change concerns no single record
    std::string clientId;
    std::string details;
};

struct AuditFilter
{
    std::string clientId; // trimmed ID; empty for every client
    std::string since;    // "YYYY-MM-DD"; empty for all time
};

// Where ClientTable lives: the SQLite file or a database server. Every call either
// does its work or throws olp::Error; a transaction that is not committed is rolled
// back by rollback(). Row keys give the order rows were added in.
class ClientStore
{
public:
    virtual ~ClientStore() = default;

    // What the intent file of a save records to find this store again.
    virtual std::string identity() const = 0;
    // Shown to the user: "the file /x/OLPPPCln.db", "the server db.example.org, database olppp".
    virtual std::string description() const = 0;
    virtual bool isServer() const = 0;

    virtual int countRows() = 0;
    virtual void insertRow(const ColumnValues& values) = 0;
    // Key and values of the first row, in table order, whose trimmed SSN equals `id`.
    virtual std::optional<std::pair<long long, ColumnValues>> firstBySSN(const std::string& id) = 0;
    // Sets the named columns (from clientTableColumns()) on the row with `key`.
    virtual void updateRow(long long key, const std::vector<std::pair<int, std::string>>& columns) = 0;
    virtual void walk(const std::function<void(long long key, const ColumnValues& values)>& visit) = 0;
    virtual bool deleteRow(long long key) = 0;

    virtual std::uint32_t saveMark() = 0;

    virtual void begin() = 0;
    virtual void setSaveMark(std::uint32_t mark) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    virtual void appendAudit(const AuditEntry& entry) = 0;
    virtual std::vector<AuditEntry> audit(const AuditFilter& filter) = 0;
};

} // namespace olp
