/*
 * Implements ClientStore on a PostgreSQL server reached through ServerConnection. The constructor
 * connects and checks that the three tables exist; for program use it also takes a session
 * advisory lock keyed by the desk name, so two copies cannot share a desk. Every operation goes
 * through connection(), which reconnects after a loss between calls but throws if the loss happens
 * inside a transaction. begin, commit and rollback keep m_inTransaction for that purpose.
 * ClientTable rows are keyed by the identity column RowOrder, which follows insertion order. setUp
 * creates the schema and grants rights, and testConnection reports reachability and rights as
 * text.
 */
#include "core/store/ServerClientStore.h"

#include <set>

#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/store/ServerConnection.h"
#include "core/util/Text.h"

namespace olp {

namespace {

// The names are double-quoted so that PostgreSQL keeps their mixed case instead of folding them to
// lower case. The result looks like "Name", "SSN", and so on.
std::string quotedColumns()
{
    std::string list;
    for (int c = 0; c < kClientTableColumnCount; ++c)
        list += (c ? ", \"" : "\"") + std::string(clientTableColumns()[c]) + "\"";
    return list;
}

// Built once. RowOrder is result column 0, so result column c + 1 is table column c.
const std::string& selectColumns()
{
    static const std::string sql = "SELECT \"RowOrder\", " + quotedColumns() + " FROM \"ClientTable\"";
    return sql;
}

// Every statement uses IF NOT EXISTS or OR REPLACE, so running setUp again on a database that is
// already set up keeps its rows. The SSN index matches the WHERE and ORDER BY of firstBySSN.
std::vector<std::string> schemaStatements()
{
    std::string table = "CREATE TABLE IF NOT EXISTS \"ClientTable\" (\"RowOrder\" bigint GENERATED ALWAYS AS "
                        "IDENTITY PRIMARY KEY";
    for (int c = 0; c < kClientTableColumnCount; ++c)
        table += ", \"" + std::string(clientTableColumns()[c]) + "\" text";
    table += ")";
    return {
        table,
        // The posttest looks its pretest up by ID.
        "CREATE INDEX IF NOT EXISTS \"ClientTableSSN\" ON \"ClientTable\" (btrim(\"SSN\"), \"RowOrder\")",
        "CREATE TABLE IF NOT EXISTS \"SaveMark\" (\"Desk\" text PRIMARY KEY, \"Mark\" bigint NOT NULL)",
        "CREATE TABLE IF NOT EXISTS \"AuditTrail\" (\"Id\" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
        "\"At\" timestamptz NOT NULL DEFAULT now(), \"Desk\" text NOT NULL, \"OsUser\" text NOT NULL, "
        "\"Operation\" text NOT NULL, \"RecordNumber\" integer NOT NULL, \"ClientId\" text NOT NULL, "
        "\"Details\" text NOT NULL)",
        // Rights keep the desks from changing the trail; the trigger keeps even the
        // owner from doing it by mistake.
        "CREATE OR REPLACE FUNCTION \"AuditTrailRefuse\"() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN RAISE EXCEPTION 'the audit trail cannot be changed' USING ERRCODE = '42501'; END$$",
        "CREATE OR REPLACE TRIGGER \"AuditTrailNoChange\" BEFORE UPDATE OR DELETE ON \"AuditTrail\" "
        "FOR EACH ROW EXECUTE FUNCTION \"AuditTrailRefuse\"()",
        "CREATE OR REPLACE TRIGGER \"AuditTrailNoTruncate\" BEFORE TRUNCATE ON \"AuditTrail\" "
        "FOR EACH STATEMENT EXECUTE FUNCTION \"AuditTrailRefuse\"()",
        "REVOKE UPDATE, DELETE, TRUNCATE ON \"AuditTrail\" FROM PUBLIC",
    };
}

const std::set<std::string>& ourTables()
{
    static const std::set<std::string> names = {"ClientTable", "SaveMark", "AuditTrail"};
    return names;
}

// The tables of the connection's schema, and whether ClientTable has our columns.
std::set<std::string> tablesOf(ServerConnection& connection)
{
    // Only the current schema is listed, so tables in other schemas neither count as ours nor
    // block setUp.
    std::set<std::string> names;
    const ServerResult result = connection.exec("SELECT table_name FROM information_schema.tables "
                                                "WHERE table_schema = current_schema()");
    for (int r = 0; r < result.rows(); ++r)
        names.insert(result.text(r, 0));
    return names;
}

bool clientTableMatches(ServerConnection& connection)
{
    const ServerResult result = connection.exec("SELECT column_name FROM information_schema.columns WHERE "
                                                "table_schema = current_schema() AND table_name = 'ClientTable' "
                                                "ORDER BY ordinal_position");
    // Exactly 19 columns are required: RowOrder first, then the 18 names in order. An extra,
    // missing or reordered column gives false. Column types are not compared.
    if (result.rows() != kClientTableColumnCount + 1 || result.text(0, 0) != "RowOrder")
        return false;
    for (int c = 0; c < kClientTableColumnCount; ++c)
        if (result.text(c + 1, 0) != clientTableColumns()[c])
            return false;
    return true;
}

// The same desk name always gives the same 64-bit number, on every machine, so two copies using
// one name contend for one lock. The hash is reinterpreted as signed because pg_advisory_lock
// takes a bigint, sent as text with a ::bigint cast.
std::string deskKey(const std::string& desk)
{
    std::uint64_t hash = 1469598103934665603ULL; // FNV-1a
    for (const char c : "olppp desk " + desk) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return std::to_string(static_cast<std::int64_t>(hash));
}

// Connects, asking for the password once when the server wants one.
std::unique_ptr<ServerConnection> open(const ServerSettings& settings, const PasswordPrompt& prompt,
                                       std::string& password)
{
    bool wanted = false;
    try {
        return std::make_unique<ServerConnection>(settings, password, &wanted);
    } catch (const Error&) {
        // The error is rethrown unless the server asked for a password, a prompt exists and no
        // password was tried yet. A wrong stored password therefore fails instead of prompting
        // again.
        if (!wanted || !prompt || !password.empty())
            throw;
    }
    const auto typed = prompt("Password of " + (settings.user.empty() ? std::string("this user") : settings.user) +
                              " on the database server " + settings.where() + ":");
    if (!typed || typed->empty())
        throw Error("No password was given for the database server " + settings.where() +
                        ", so the pretest database cannot be opened.",
                    settings.where());
    // The typed password is kept only after it connects. A later reconnect through the same string
    // then reuses it without asking.
    auto connection = std::make_unique<ServerConnection>(settings, *typed);
    password = *typed;
    return connection;
}

} // namespace

// If no password string is given, the store uses its own member. Otherwise a typed password is
// written back into the caller's string. A connect failure throws out of the constructor.
ServerClientStore::ServerClientStore(const ServerSettings& settings, Use use, const PasswordPrompt& prompt,
                                     std::string* password)
    : m_settings(settings), m_use(use), m_prompt(prompt), m_password(password ? password : &m_ownPassword)
{
    connect();
}

ServerClientStore::~ServerClientStore() = default;

void ServerClientStore::connect()
{
    // Cleared first, so if this call throws the store holds no connection and the next
    // connection() call tries again.
    m_connection.reset();
    m_inTransaction = false;
    auto connection = open(m_settings, m_prompt, *m_password);
    const auto tables = tablesOf(*connection);
    for (const auto& name : ourTables())
        if (!tables.count(name))
            throw Error("The database " + m_settings.where() + " does not hold the program's tables (" + name +
                            " is missing). Set it up with \"olppp-cli db setup\" first.",
                        m_settings.where(), 3078);
    if (m_use == Use::Program) {
        // A desk killed a moment ago may still have statements in flight on the
        // server; this waits until the server has ended that run.
        connection->exec("SET lock_timeout = '" + std::to_string(m_settings.statementSeconds * 1000 - 1000) + "ms'");
        try {
            // The advisory lock belongs to the session, so it is held until the connection closes
            // and is taken again by each reconnect.
            connection->exec("SELECT pg_advisory_lock($1::bigint)", {deskKey(m_settings.desk)});
        } catch (const Error& e) {
            throw Error(engineErrorText(3051, "The desk \"" + m_settings.desk +
                                                  "\" is in use on the database server by another copy of the "
                                                  "program. Give each desk its own name (Desk in section [Server]). " +
                                                  e.text()),
                        m_settings.where(), 3051);
        }
        // Resets lock_timeout to 0, which disables the limit in PostgreSQL, so later statements
        // can wait for locks as long as the statement limit allows.
        connection->exec("SET lock_timeout = 0");
    }
    m_connection = std::move(connection);
}

ServerConnection& ServerClientStore::connection()
{
    // A connection lost between calls is made again; one lost inside a transaction
    // is the transaction's failure, reported by the call that found it.
    if (!m_connection || m_connection->broken()) {
        if (m_inTransaction) {
            // Cleared before throwing, so a later rollback() sends nothing and the next call
            // reconnects.
            m_inTransaction = false;
            throw Error(plainServerError("server closed the connection", "08006", m_settings), m_settings.where());
        }
        connect();
    }
    return *m_connection;
}

std::string ServerClientStore::identity() const
{
    return "server " + m_settings.where() + ", desk " + m_settings.desk;
}

std::string ServerClientStore::description() const
{
    return "the database server " + m_settings.where();
}

int ServerClientStore::countRows()
{
    return static_cast<int>(connection().exec("SELECT count(*) FROM \"ClientTable\"").number(0, 0));
}

// values.at throws if fewer than 18 values are given, and values past the 18th are ignored.
// RowOrder is left for the server to generate.
void ServerClientStore::insertRow(const ColumnValues& values)
{
    std::string sql = "INSERT INTO \"ClientTable\" (" + quotedColumns() + ") VALUES (";
    std::vector<std::optional<std::string>> params;
    for (int c = 0; c < kClientTableColumnCount; ++c) {
        sql += (c ? ",$" : "$") + std::to_string(c + 1);
        params.emplace_back(values.at(static_cast<std::size_t>(c)));
    }
    connection().exec(sql + ")", params);
}

// Both sides are trimmed, so " 123 " matches "123". Ordering by RowOrder with LIMIT 1 returns the
// oldest matching row, and no match gives nullopt.
std::optional<std::pair<long long, ColumnValues>> ServerClientStore::firstBySSN(const std::string& id)
{
    const ServerResult result = connection().exec(
        selectColumns() + " WHERE btrim(\"SSN\") = $1 ORDER BY btrim(\"SSN\"), \"RowOrder\" LIMIT 1", {trimmed(id)});
    if (result.rows() == 0)
        return std::nullopt;
    ColumnValues values(kClientTableColumnCount);
    for (int c = 0; c < kClientTableColumnCount; ++c)
        values[static_cast<std::size_t>(c)] = result.text(0, c + 1);
    return std::make_pair(result.number(0, 0), values);
}

// For columns {(2, "41"), (15, r)} this builds SET "Age" = $1, "Responses" = $2 WHERE "RowOrder" =
// $3. An empty list sends no statement.
void ServerClientStore::updateRow(long long key, const std::vector<std::pair<int, std::string>>& columns)
{
    if (columns.empty())
        return;
    std::string sql = "UPDATE \"ClientTable\" SET ";
    std::vector<std::optional<std::string>> params;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", \"" : "\"") + std::string(clientTableColumns()[columns[i].first]) + "\" = $" +
               std::to_string(i + 1);
        params.emplace_back(columns[i].second);
    }
    params.emplace_back(std::to_string(key));
    connection().exec(sql + " WHERE \"RowOrder\" = $" + std::to_string(params.size()), params);
}

void ServerClientStore::walk(const std::function<void(long long, const ColumnValues&)>& visit)
{
    const ServerResult result = connection().exec(selectColumns() + " ORDER BY \"RowOrder\"");
    // One vector is reused for every row, so the visitor must copy anything it keeps past its
    // call. The whole result is fetched before the first visit.
    ColumnValues values(kClientTableColumnCount);
    for (int r = 0; r < result.rows(); ++r) {
        for (int c = 0; c < kClientTableColumnCount; ++c)
            values[static_cast<std::size_t>(c)] = result.text(r, c + 1);
        visit(result.number(r, 0), values);
    }
}

// Returns false when no row has that key.
bool ServerClientStore::deleteRow(long long key)
{
    return connection().exec("DELETE FROM \"ClientTable\" WHERE \"RowOrder\" = $1", {std::to_string(key)}).affected() >
           0;
}

std::uint32_t ServerClientStore::saveMark()
{
    const ServerResult result =
        connection().exec("SELECT \"Mark\" FROM \"SaveMark\" WHERE \"Desk\" = $1", {m_settings.desk});
    // A desk with no row yet has mark 0.
    return result.rows() == 0 ? 0 : static_cast<std::uint32_t>(result.number(0, 0));
}

void ServerClientStore::begin()
{
    ServerConnection& c = connection();
    c.exec("BEGIN");
    // Set before the lock, so the rollback() below actually sends ROLLBACK if the lock fails.
    m_inTransaction = true;
    try {
        // One writer at a time: rows then stand in the order their saves commit.
        c.exec("LOCK TABLE \"ClientTable\" IN EXCLUSIVE MODE");
    } catch (const Error&) {
        rollback();
        throw;
    }
}

void ServerClientStore::setSaveMark(std::uint32_t mark)
{
    // An upsert keeps exactly one mark per desk.
    connection().exec("INSERT INTO \"SaveMark\" (\"Desk\", \"Mark\") VALUES ($1, $2) "
                      "ON CONFLICT (\"Desk\") DO UPDATE SET \"Mark\" = EXCLUDED.\"Mark\"",
                      {m_settings.desk, std::to_string(mark)});
}

void ServerClientStore::commit()
{
    // The connection is fetched while the flag is still set, so a lost connection is reported as a
    // failed transaction. The flag is cleared before COMMIT so a failed COMMIT is not followed by
    // a ROLLBACK.
    ServerConnection& c = connection();
    m_inTransaction = false;
    c.exec("COMMIT");
}

void ServerClientStore::rollback()
{
    const bool was = m_inTransaction;
    m_inTransaction = false;
    // Nothing is sent outside a transaction or on a lost connection.
    if (!was || !m_connection || m_connection->broken())
        return;
    m_connection->exec("ROLLBACK");
}

void ServerClientStore::appendAudit(const AuditEntry& entry)
{
    // entry.id and entry.at are not sent; the server assigns the Id and fills At with now().
    connection().exec(
        "INSERT INTO \"AuditTrail\" (\"Desk\", \"OsUser\", \"Operation\", \"RecordNumber\", "
        "\"ClientId\", \"Details\") VALUES ($1, $2, $3, $4, $5, $6)",
        {entry.desk, entry.osUser, entry.operation, std::to_string(entry.recordNumber), entry.clientId, entry.details});
}

std::vector<AuditEntry> ServerClientStore::audit(const AuditFilter& filter)
{
    // An empty clientId or since turns that filter off. since is cut to its first ten characters
    // and read as midnight UTC. Times come back formatted in UTC, and the rows are ordered by Id,
    // which is append order.
    const ServerResult result = connection().exec(
        "SELECT \"Id\", to_char(\"At\" AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'), \"Desk\", \"OsUser\", "
        "\"Operation\", \"RecordNumber\", \"ClientId\", \"Details\" FROM \"AuditTrail\" "
        "WHERE ($1 = '' OR btrim(\"ClientId\") = btrim($1)) AND "
        "($2 = '' OR \"At\" >= ($2 || ' 00:00:00+00')::timestamptz) ORDER BY \"Id\"",
        {filter.clientId, filter.since.substr(0, 10)});
    std::vector<AuditEntry> entries;
    for (int r = 0; r < result.rows(); ++r) {
        AuditEntry e;
        e.id = result.number(r, 0);
        e.at = result.text(r, 1);
        e.desk = result.text(r, 2);
        e.osUser = result.text(r, 3);
        e.operation = result.text(r, 4);
        e.recordNumber = static_cast<int>(result.number(r, 5));
        e.clientId = result.text(r, 6);
        e.details = result.text(r, 7);
        entries.push_back(std::move(e));
    }
    return entries;
}

// Refuses a database holding any foreign table or a ClientTable with other columns. Otherwise it
// runs all schema statements and grants in one transaction. The desk role may change ClientTable
// and SaveMark but may only read and append to AuditTrail.
void ServerClientStore::setUp(const ServerSettings& settings, const std::string& deskRole, const PasswordPrompt& prompt,
                              std::string* password)
{
    std::string own;
    auto connection = open(settings, prompt, password ? *password : own);
    const auto tables = tablesOf(*connection);
    for (const auto& name : tables)
        if (!ourTables().count(name))
            throw Error("The database " + settings.where() + " already holds other tables (" + printableText(name) +
                            ", ...), so it is not the program's. Name an empty database in the settings.",
                        settings.where());
    if (tables.count("ClientTable") && !clientTableMatches(*connection))
        throw Error("The database " + settings.where() +
                        " holds a ClientTable with other columns than the program's, so it is not the program's. "
                        "Name an empty database in the settings.",
                    settings.where());
    connection->exec("BEGIN");
    for (const auto& sql : schemaStatements())
        connection->exec(sql);
    if (!deskRole.empty()) {
        const std::string role = connection->quoteIdentifier(deskRole);
        connection->exec("GRANT SELECT, INSERT, UPDATE, DELETE ON \"ClientTable\" TO " + role);
        connection->exec("GRANT SELECT, INSERT, UPDATE ON \"SaveMark\" TO " + role);
        connection->exec("GRANT SELECT, INSERT ON \"AuditTrail\" TO " + role);
        connection->exec("REVOKE UPDATE, DELETE, TRUNCATE ON \"AuditTrail\" FROM " + role);
    }
    connection->exec("COMMIT");
}

// Returns an empty string when the server is reachable, the tables exist and the user may write
// them. Otherwise it returns a message, and any olp::Error becomes its text.
std::string ServerClientStore::testConnection(const ServerSettings& settings, const std::string& password)
{
    try {
        ServerConnection connection(settings, password);
        const auto tables = tablesOf(connection);
        for (const auto& name : ourTables())
            if (!tables.count(name))
                return "The server can be reached, but the database " + settings.database +
                       " does not hold the program's tables yet. Set it up with \"olppp-cli db setup\".";
        const ServerResult rights = connection.exec(
            "SELECT has_table_privilege('\"ClientTable\"', 'INSERT') AND has_table_privilege('\"ClientTable\"', "
            "'UPDATE') AND has_table_privilege('\"SaveMark\"', 'INSERT') AND has_table_privilege('\"AuditTrail\"', "
            "'INSERT')");
        // PostgreSQL returns a boolean as the text "t" or "f".
        if (rights.text(0, 0) != "t")
            return "The server can be reached, but " +
                   (settings.user.empty() ? std::string("this user") : "the user " + settings.user) +
                   " has no right to write the pretest database there. Ask the server's administrator to run "
                   "\"olppp-cli db setup --desk-role\" for this user.";
        return {};
    } catch (const Error& e) {
        return e.text();
    }
}

} // namespace olp
