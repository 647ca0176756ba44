#pragma once

#include <memory>
#include <string>

#include "core/store/ClientStore.h"

namespace SQLite {
class Database;
class Exception;
} // namespace SQLite

namespace olp {

// ClientTable in a SQLite file. The file keeps SQLite's ordinary locking with a rollback
// journal (no WAL, which is unsafe on a network folder), so a reader such as olppp-cli
// can read it while the program writes. The save mark is the file's user_version.
class SqliteClientStore : public ClientStore
{
public:
    // Opens an existing file; `forReading` leaves its schema as it is.
    SqliteClientStore(const std::string& path, bool forReading);
    ~SqliteClientStore() override;

    // Writes an empty database with ClientTable and the audit trail (the template).
    static void createTemplate(const std::string& path);
    // The mark, read through a connection of its own after the engine has undone any
    // transaction that a crash interrupted.
    static std::uint32_t readSaveMark(const std::string& path);

    std::string identity() const override { return m_path; }
    std::string description() const override { return "the file " + m_path; }
    bool isServer() const override { return false; }

    int countRows() override;
    void insertRow(const ColumnValues& values) override;
    std::optional<std::pair<long long, ColumnValues>> firstBySSN(const std::string& id) override;
    void updateRow(long long key, const std::vector<std::pair<int, std::string>>& columns) override;
    void walk(const std::function<void(long long, const ColumnValues&)>& visit) override;
    bool deleteRow(long long key) override;
    std::uint32_t saveMark() override;
    void begin() override;
    void setSaveMark(std::uint32_t mark) override;
    void commit() override;
    void rollback() override;
    void appendAudit(const AuditEntry& entry) override;
    std::vector<AuditEntry> audit(const AuditFilter& filter) override;

private:
    [[noreturn]] void raise(const SQLite::Exception& e) const;

    std::string m_path;
    bool m_readOnly;
    std::unique_ptr<SQLite::Database> m_db;
};

} // namespace olp
