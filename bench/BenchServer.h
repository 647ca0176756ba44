/*
 * Supplies a PostgreSQL database for the benchmarks. The constructor takes the state file named by
 * OLPPP_TEST_SERVER, or starts a server with the script and notes that it owns it. It then reads
 * host and port from the state file and creates a freshly named database. The destructor drops
 * that database and stops the server only when this object started it. settings() gives connection
 * settings for that database, and superuser runs one statement as postgres on any database.
 * Copying is deleted, so the database is dropped once.
 */
#pragma once

// A PostgreSQL server for the benchmarks: the one OLPPP_TEST_SERVER names, else one
// started here with the tests' script and stopped at exit.

#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "core/store/ServerSettings.h"

namespace olp::bench {

class BenchServer
{
public:
    BenchServer()
    {
        const char* named = std::getenv("OLPPP_TEST_SERVER");
        if (named && *named) {
            m_state = named;
        } else {
            // The script's output goes to stderr, and a non-zero exit status throws.
            m_state = "/tmp/olppp-bench-server-" + std::to_string(std::random_device()()) + ".state";
            m_owned = true;
            const std::string command = std::string("'") + OLPPP_SERVER_SCRIPT + "' start '" + m_state + "' >&2";
            if (std::system(command.c_str()) != 0)
                throw std::runtime_error("the test server did not start");
        }
        std::ifstream in(m_state);
        std::string line;
        while (std::getline(in, line)) {
            // substr(5) removes the five-character prefix, so "port=5432" becomes "5432". A line
            // beginning with "unavailable" aborts with that line in the message.
            if (line.rfind("host=", 0) == 0)
                m_host = line.substr(5);
            if (line.rfind("port=", 0) == 0)
                m_port = line.substr(5);
            if (line.rfind("unavailable", 0) == 0)
                throw std::runtime_error("no PostgreSQL server: " + line);
        }
        m_database = "olppp_bench_" + std::to_string(std::random_device()());
        // The statement runs against the postgres database, because the new one does not exist
        // yet.
        superuser("postgres", "CREATE DATABASE " + m_database);
    }
    ~BenchServer()
    {
        try {
            // Errors are swallowed so the destructor never throws; WITH (FORCE) lets the drop go
            // ahead while connections are still open.
            superuser("postgres", "DROP DATABASE IF EXISTS " + m_database + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
        if (m_owned) {
            const std::string command = std::string("'") + OLPPP_SERVER_SCRIPT + "' stop '" + m_state + "'";
            (void)std::system(command.c_str());
        }
    }
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    // The desk name defaults to "bench desk", and callers may pass another name, including an
    // empty one.
    ServerSettings settings(const std::string& desk = "bench desk") const
    {
        ServerSettings s;
        s.useServer = true;
        s.host = m_host;
        s.port = m_port;
        s.database = m_database;
        s.user = "postgres";
        s.desk = desk;
        return s;
    }

    void superuser(const std::string& database, const std::string& sql) const
    {
        const std::string conninfo = "host='" + m_host + "' port=" + m_port + " dbname=" + database + " user=postgres";
        PGconn* conn = PQconnectdb(conninfo.c_str());
        PGresult* result = PQexec(conn, sql.c_str());
        // Both a command result and a row result count as success. The error text is copied before
        // PQfinish frees the connection.
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        const std::string error = PQerrorMessage(conn);
        PQclear(result);
        PQfinish(conn);
        if (!ok)
            throw std::runtime_error(error);
    }

private:
    std::string m_state;
    bool m_owned = false;
    std::string m_host;
    std::string m_port;
    std::string m_database;
};

} // namespace olp::bench
