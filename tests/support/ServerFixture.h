#pragma once

// The PostgreSQL server that the tests share (tests/support/pg-server.sh starts it as a
// CTest fixture and names it in OLPPP_TEST_SERVER). Each test gets a database of its own.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fstream>
#include <random>
#include <string>

#include "core/store/ServerSettings.h"

namespace olp::test {

struct TestServer
{
    std::string host;
    std::string port;
    std::string unavailable; // why there is none
};

inline TestServer testServer()
{
    TestServer server;
    const char* state = std::getenv("OLPPP_TEST_SERVER");
    if (!state || !*state) {
        server.unavailable = "OLPPP_TEST_SERVER is not set: run the test through ctest, which starts the server";
        return server;
    }
    std::ifstream in(state);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("host=", 0) == 0)
            server.host = line.substr(5);
        else if (line.rfind("port=", 0) == 0)
            server.port = line.substr(5);
        else if (line.rfind("unavailable: ", 0) == 0)
            server.unavailable = line.substr(13);
    }
    if (server.host.empty() && server.unavailable.empty())
        server.unavailable = std::string("the state file ") + state + " names no server";
    return server;
}

inline bool serverRequired()
{
    const char* required = std::getenv("OLPPP_REQUIRE_SERVER");
    return required && std::string(required) == "1";
}

// Runs SQL as the superuser; returns the error text, empty on success.
inline std::string superuserExec(const TestServer& server, const std::string& database, const std::string& sql)
{
    const std::string conninfo =
        "host='" + server.host + "' port=" + server.port + " dbname=" + database + " user=postgres";
    PGconn* conn = PQconnectdb(conninfo.c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, sql.c_str());
        const auto status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            error = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(conn);
    return error;
}

// A fresh database on the shared server, dropped at the end.
class ServerDatabase
{
public:
    ServerDatabase()
    {
        m_server = testServer();
        if (!m_server.unavailable.empty())
            return;
        std::random_device random;
        m_name = "olppp_test_" + std::to_string(random()) + std::to_string(random());
        m_error = superuserExec(m_server, "postgres", "CREATE DATABASE " + m_name);
    }
    ~ServerDatabase()
    {
        if (!m_name.empty() && m_error.empty())
            superuserExec(m_server, "postgres", "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    // Empty when the database is ready; else why not (the test skips or fails on it).
    std::string problem() const { return !m_server.unavailable.empty() ? m_server.unavailable : m_error; }
    const TestServer& server() const { return m_server; }
    const std::string& name() const { return m_name; }

    ServerSettings settings(const std::string& user = "postgres", const std::string& desk = "desk A") const
    {
        ServerSettings s;
        s.useServer = true;
        s.host = m_server.host;
        s.port = m_server.port;
        s.database = m_name;
        s.user = user;
        s.desk = desk;
        return s;
    }
    std::string exec(const std::string& sql) const { return superuserExec(m_server, m_name, sql); }

private:
    TestServer m_server;
    std::string m_name;
    std::string m_error;
};

} // namespace olp::test

// Skips the test when no server could be started, or fails it where one is required.
#define OLPPP_NEED_SERVER(database)                                                                                    \
    do {                                                                                                               \
        const std::string olpppProblem = (database).problem();                                                         \
        if (!olpppProblem.empty()) {                                                                                   \
            if (olp::test::serverRequired())                                                                           \
                FAIL() << "a PostgreSQL server is required (OLPPP_REQUIRE_SERVER=1): " << olpppProblem;                \
            GTEST_SKIP() << "no PostgreSQL server: " << olpppProblem;                                                  \
        }                                                                                                              \
    } while (false)
