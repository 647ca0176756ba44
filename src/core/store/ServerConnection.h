#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/store/ServerSettings.h"

struct pg_conn;
struct pg_result;

namespace olp {

// The rows a statement returned; owns libpq's result.
class ServerResult
{
public:
    explicit ServerResult(pg_result* result) : m_result(result) {}
    ~ServerResult();
    ServerResult(ServerResult&& other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
    ServerResult(const ServerResult&) = delete;
    ServerResult& operator=(const ServerResult&) = delete;
    ServerResult& operator=(ServerResult&&) = delete;

    int rows() const;
    std::string text(int row, int column) const;
    bool isNull(int row, int column) const;
    long long number(int row, int column) const;
    // Rows that an INSERT, UPDATE or DELETE touched.
    long long affected() const;

private:
    pg_result* m_result;
};

// One connection to the server, whose every call ends within the set times: a server
// that does not answer is given up and reported, never waited on for ever.
class ServerConnection
{
public:
    // Throws olp::Error in plain words (not reachable, wrong password, no such
    // database); `passwordWanted` tells that the server asked for a password that
    // was not given.
    ServerConnection(const ServerSettings& settings, const std::string& password, bool* passwordWanted = nullptr);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    ServerResult exec(const std::string& sql, const std::vector<std::optional<std::string>>& params = {});
    bool broken() const;
    bool usesTls() const;
    // An identifier quoted for SQL (a role name from the command line).
    std::string quoteIdentifier(const std::string& name) const;

private:
    [[noreturn]] void fail(pg_result* result);

    ServerSettings m_settings;
    pg_conn* m_conn = nullptr;
};

// libpq's message turned into words a supervisor understands, with the original after it.
std::string plainServerError(const std::string& message, const std::string& sqlState, const ServerSettings& settings);

} // namespace olp
