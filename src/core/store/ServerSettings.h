#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace olp {

class Settings;

// Section [Server] of olppp.ini: which store holds ClientTable and how to reach the
// server. The password is never here: it comes from the PostgreSQL password file or
// is asked once per run.
struct ServerSettings
{
    bool useServer = false; // Store=server
    std::string host;       // a name, an address, or a folder holding the server's socket
    std::string port;
    std::string database;
    std::string user;
    std::string sslMode;     // libpq's modes; empty leaves libpq's default
    std::string sslRootCert; // the agency's CA file, for verify-ca and verify-full
    std::string service;     // a libpq service name, in place of the fields above
    bool trustedNetwork = false;
    std::string desk;       // names this desk in save marks and the audit trail
    int connectSeconds = 5; // no call waits longer than these
    int statementSeconds = 15;

    static ServerSettings read(const Settings& settings);
    void write(const Settings& settings) const;

    // Why these settings must not be used to connect, empty when they may: a host
    // other than this machine needs TLS (sslmode require or stricter) unless the
    // network is declared trusted.
    std::string refusal() const;
    // True for an empty host, a socket folder, localhost and loopback addresses.
    static bool isLocalHost(const std::string& host);
    static bool modeEncrypts(const std::string& sslMode);

    // libpq keywords and values, without a password.
    std::vector<std::pair<std::string, std::string>> connectionParameters() const;
    // "db.example.org:5432, database olppp" or "service agency".
    std::string where() const;
};

// Asks for the server password (masked), once per run; nullopt when the user declines.
using PasswordPrompt = std::function<std::optional<std::string>(const std::string& question)>;

// The desk's default name: this computer's name with the record folder.
std::string defaultDeskName(const std::string& recordFolder);
// The operating-system user running the program.
std::string operatingSystemUser();

} // namespace olp
