/*
 * Wraps libpq so that each statement either returns an owned result or throws olp::Error with a
 * message a supervisor can read. The ServerConnection constructor checks the settings, adds
 * server-side time limits, connects, and refuses an unencrypted connection to another machine
 * unless the network is marked trusted. exec then sends one statement asynchronously and polls the
 * socket against its own deadline, so a silent server cannot block the caller. Failure paths go
 * through fail or plainServerError, which match the SQLSTATE and the message text against known
 * cases. ServerResult takes the pg_result that exec hands over and clears it when destroyed.
 */
#include "core/store/ServerConnection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <chrono>

#include "core/Error.h"
#include "core/util/Text.h"

namespace olp {

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// Cases are tried in order and the first match wins, so a message that fits several gets the
// earlier advice; for example, a message mentioning SSL that also says the server closed the
// connection gets the TLS advice, not the unreachable one. Each test accepts either the SQLSTATE
// or the message text, because connection failures arrive with no state at all. An empty sqlState
// relies on the text alone.
std::string plainServerError(const std::string& message, const std::string& sqlState, const ServerSettings& settings)
{
    const std::string detail = " (The server said: " + oneLine(message) + ")";
    const std::string who = settings.user.empty() ? std::string("this user") : "the user " + settings.user;
    if (sqlState == "28P01" || contains(message, "password authentication failed") ||
        contains(message, "no password supplied") || contains(message, "fe_sendauth"))
        return "The server refused the password of " + who +
               ". Check the user name, and the password in the PostgreSQL password file or the one typed." + detail;
    if (sqlState == "3D000" || (contains(message, "database \"") && contains(message, "does not exist")))
        return "The database " + settings.database + " does not exist on the server " + settings.where() +
               ". Check the database name, or ask the server's administrator to create it." + detail;
    if (sqlState == "42501" || contains(message, "permission denied"))
        return "The server does not give " + who +
               " the right to do this. Ask the server's administrator to run olppp-cli db setup with --desk-role "
               "for this user." +
               detail;
    if (sqlState == "28000" || contains(message, "no pg_hba.conf entry") || contains(message, "role \""))
        return "The server does not let " + who + " in from this computer. Ask the server's administrator." + detail;
    if (contains(message, "SSL") || contains(message, "certificate"))
        return "The encrypted connection to the server could not be set up. Check the TLS mode and the CA file "
               "in the server settings." +
               detail;
    if (sqlState == "57014" || contains(message, "timeout") || contains(message, "timed out"))
        return "The server " + settings.where() +
               " did not answer in time. Check that it is running and that the network works, then try again." + detail;
    // A state beginning with "08" is matched by prefix, so any state in that class counts as
    // unreachable.
    if (contains(message, "could not connect") || contains(message, "Connection refused") ||
        contains(message, "could not translate host name") || contains(message, "No such file or directory") ||
        contains(message, "server closed the connection") || contains(message, "no connection to the server") ||
        contains(message, "terminating connection") || sqlState.rfind("08", 0) == 0 || sqlState == "57P01")
        return "The server " + settings.where() +
               " cannot be reached. Check that it is running and that this computer is on the network." + detail;
    // Anything unrecognised still carries the server's own words in detail.
    return "The database server reported a fault." + detail;
}

ServerResult::~ServerResult()
{
    if (m_result)
        PQclear(m_result);
}

int ServerResult::rows() const
{
    return PQntuples(m_result);
}

std::string ServerResult::text(int row, int column) const
{
    return PQgetvalue(m_result, row, column);
}

bool ServerResult::isNull(int row, int column) const
{
    return PQgetisnull(m_result, row, column) != 0;
}

// Throws from std::stoll if the cell is empty or not a number, so callers should test isNull
// first.
long long ServerResult::number(int row, int column) const
{
    return std::stoll(text(row, column));
}

long long ServerResult::affected() const
{
    // libpq gives an empty string for commands that report no row count, which turns into 0 here
    // rather than a stoll failure.
    const char* count = PQcmdTuples(m_result);
    return count && *count ? std::stoll(count) : 0;
}

ServerConnection::ServerConnection(const ServerSettings& settings, const std::string& password, bool* passwordWanted)
    : m_settings(settings)
{
    if (passwordWanted)
        *passwordWanted = false;
    if (const std::string refusal = settings.refusal(); !refusal.empty())
        throw Error(refusal, settings.where());
    auto params = settings.connectionParameters();
    // An empty password adds nothing, leaving libpq to use the password file or no password.
    if (!password.empty())
        params.emplace_back("password", password);
    // Server-side limits as well, so that a statement stuck on the server ends there too.
    params.emplace_back("options", "-c statement_timeout=" + std::to_string(settings.statementSeconds * 1000) +
                                       " -c idle_in_transaction_session_timeout=" +
                                       std::to_string((settings.statementSeconds + 60) * 1000));
    // PQconnectdbParams wants two parallel arrays ending in null; the pointers borrow from params,
    // which must outlive the call.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : params) {
        keys.push_back(key.c_str());
        values.push_back(value.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // With the last argument 0, the dbname value is taken as a plain name and not expanded as a
    // connection string.
    m_conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!m_conn)
        throw Error("Out of memory while connecting to the database server.", settings.where());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(m_conn);
        // Asked before PQfinish, because the connection object is needed to answer.
        const bool wanted = PQconnectionNeedsPassword(m_conn) != 0;
        PQfinish(m_conn);
        m_conn = nullptr;
        if (passwordWanted)
            *passwordWanted = wanted;
        if (wanted)
            throw Error("The server " + settings.where() + " asks for the password of " +
                            (settings.user.empty() ? std::string("this user") : settings.user) +
                            ", and none was given. Put it in the PostgreSQL password file, or type it when asked.",
                        settings.where());
        throw Error(plainServerError(message, {}, settings), settings.where());
    }
    // A service file may name any host: check what was reached.
    if (!settings.trustedNetwork && !PQsslInUse(m_conn)) {
        // PQhost reports the host actually reached, which may come from a service file; a socket
        // path counts as local in isLocalHost.
        const char* host = PQhost(m_conn);
        if (host && !ServerSettings::isLocalHost(host)) {
            PQfinish(m_conn);
            m_conn = nullptr;
            throw Error(std::string("The server ") + host +
                            " is on another computer and the connection is not encrypted. Set the TLS mode "
                            "(sslmode) to verify-full with the agency's CA file.",
                        settings.where());
        }
    }
}

ServerConnection::~ServerConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

bool ServerConnection::broken() const
{
    return !m_conn || PQstatus(m_conn) != CONNECTION_OK;
}

bool ServerConnection::usesTls() const
{
    return m_conn && PQsslInUse(m_conn);
}

std::string ServerConnection::quoteIdentifier(const std::string& name) const
{
    // Escaping needs the live connection for its encoding, so this is only usable after a
    // successful constructor.
    char* quoted = PQescapeIdentifier(m_conn, name.data(), name.size());
    if (!quoted)
        throw Error("The name \"" + printableText(name) +
                        "\" cannot be used on the server: " + oneLine(PQerrorMessage(m_conn)),
                    m_settings.where());
    std::string result(quoted);
    PQfreemem(quoted);
    return result;
}

void ServerConnection::fail(pg_result* result)
{
    // The message and state are copied out before PQclear, since both point into the result.
    // Without a result, the connection's last error is used instead.
    std::string message = result ? PQresultErrorMessage(result) : "";
    if (message.empty())
        message = PQerrorMessage(m_conn);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string sqlState = state ? state : "";
    if (result)
        PQclear(result);
    // The number 57014 goes into the Error only for that state, so callers can tell a cancelled
    // statement from other faults.
    throw Error(plainServerError(message, sqlState, m_settings), m_settings.where(), sqlState == "57014" ? 57014 : 0);
}

ServerResult ServerConnection::exec(const std::string& sql, const std::vector<std::optional<std::string>>& params)
{
    if (broken())
        throw Error(plainServerError("no connection to the server", "08003", m_settings), m_settings.where());
    std::vector<const char*> values;
    for (const auto& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    // Sending asynchronously, instead of PQexecParams, is what lets the wait below be bounded.
    if (!PQsendQueryParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                           nullptr, 0))
        fail(nullptr);
    // The server's own statement limit ends most waits; this one also covers a server
    // or network that stopped answering altogether.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_settings.statementSeconds + 2);
    // With statementSeconds 15, the server cancels at 15 s and this loop gives up at 17 s, so the
    // server's cancel normally arrives first.
    while (PQisBusy(m_conn)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // Nothing more can be trusted on this connection: drop it.
            PQfinish(m_conn);
            m_conn = nullptr;
            throw Error(plainServerError("timeout expired waiting for the server", "57014", m_settings),
                        m_settings.where(), 57014);
        }
        // A poll cut short by a signal returns EINTR and the loop simply retries with the time
        // that is left.
        pollfd p{PQsocket(m_conn), POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            fail(nullptr);
        if (ready > 0 && !PQconsumeInput(m_conn))
            fail(nullptr);
    }
    // PQgetResult must be drained until it returns null before the connection can take another
    // statement; with several statements in sql, only the last result is kept.
    pg_result* last = nullptr;
    while (pg_result* r = PQgetResult(m_conn)) {
        if (last)
            PQclear(last);
        last = r;
    }
    if (!last)
        fail(nullptr);
    const ExecStatusType status = PQresultStatus(last);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(last);
    return ServerResult(last);
}

} // namespace olp
