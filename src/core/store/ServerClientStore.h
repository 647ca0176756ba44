#pragma once

#include <memory>
#include <string>

#include "core/store/ClientStore.h"
#include "core/store/ServerSettings.h"

namespace olp {

class ServerConnection;

// ClientTable on a PostgreSQL server, shared by several desks. Each desk keeps its
// save mark in table SaveMark under its own name and holds a session lock on that name
// while it runs, so that the next start of a desk that was killed waits until the
// server has finished whatever the killed run had sent before it reads the mark.
class ServerClientStore : public ClientStore
{
public:
    enum class Use
    {
        Program, // the running program: holds the desk, writes
        Reading, // a reader beside it: takes no hold
    };

    // Connects (refusing settings that ServerSettings::refusal() refuses) and checks
    // that the database holds the program's tables. `password` is asked through
    // `prompt` when the server wants one that the password file does not give; the
    // answer is kept in `password` for the rest of the run.
    ServerClientStore(const ServerSettings& settings, Use use, const PasswordPrompt& prompt = {},
                      std::string* password = nullptr);
    ~ServerClientStore() override;

    // Creates the tables, index and rights on the server the settings name. Does
    // nothing to a database that already holds them; refuses a database that holds
    // other tables. `deskRole`, when given, gets the rights a desk needs and no more:
    // it may add to the audit trail but never change or delete it.
    static void setUp(const ServerSettings& settings, const std::string& deskRole, const PasswordPrompt& prompt = {},
                      std::string* password = nullptr);
    // Tries the settings; empty when the server can be reached, the database holds the
    // tables and this user may write them, else what is wrong in plain words.
    static std::string testConnection(const ServerSettings& settings, const std::string& password);

    std::string identity() const override;
    std::string description() const override;
    bool isServer() const override { return true; }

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
    void connect();
    ServerConnection& connection();

    ServerSettings m_settings;
    Use m_use;
    PasswordPrompt m_prompt;
    std::string* m_password;
    std::string m_ownPassword;
    std::unique_ptr<ServerConnection> m_connection;
    bool m_inTransaction = false;
};

} // namespace olp
