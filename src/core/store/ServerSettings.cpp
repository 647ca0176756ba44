/*
 * Reads and writes the [Server] section of the program's settings file and turns it into libpq
 * connection parameters. refusal() enforces that client data reaches another machine only over a
 * TLS mode that requires encryption, unless a service file or TrustedNetwork=yes applies. Also
 * supplies the default desk name and the operating-system user name.
 */
#include "core/store/ServerSettings.h"

#include <pwd.h>
#include <unistd.h>

#include "core/Error.h"
#include "core/app/Settings.h"
#include "core/util/Text.h"

namespace olp {

namespace {

constexpr const char* kSection = "Server";

// Accepts only the digits 0 to 9; a value already above 3600 when another digit arrives throws,
// which keeps the int from overflowing. Empty text or zero gives the fallback, so "0" for
// ConnectTimeout yields 5.
int seconds(const Settings& settings, const char* key, int fallback)
{
    const std::string text = trimmed(settings.read(kSection, key, ""));
    if (text.empty())
        return fallback;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || value > 3600)
            throw Error("The value \"" + printableText(text) + "\" of " + key + " in section [Server] of " +
                            settings.path() + " is not a number of seconds. Correct it or remove the line.",
                        settings.path());
        value = value * 10 + (c - '0');
    }
    return value > 0 ? value : fallback;
}

bool yes(const std::string& value)
{
    // Case-insensitive after trimming: " on " and "True" count as yes, and anything else,
    // including an empty value, counts as no.
    const std::string v = toUpper(trimmed(value));
    return v == "YES" || v == "TRUE" || v == "1" || v == "ON";
}

} // namespace

ServerSettings ServerSettings::read(const Settings& settings)
{
    ServerSettings s;
    // A missing key reads as "file", and a key left blank is also accepted and also means file,
    // since only "SERVER" sets useServer.
    const std::string store = toUpper(trimmed(settings.read(kSection, "Store", "file")));
    if (store != "FILE" && store != "SERVER" && !store.empty())
        throw Error("Store in section [Server] of " + settings.path() + " is \"" + printableText(store) +
                        "\"; it must be \"file\" (this computer's file) or \"server\" (a database server).",
                    settings.path());
    s.useServer = store == "SERVER";
    s.host = trimmed(settings.read(kSection, "Host", ""));
    s.port = trimmed(settings.read(kSection, "Port", ""));
    s.database = trimmed(settings.read(kSection, "Database", ""));
    s.user = trimmed(settings.read(kSection, "User", ""));
    s.sslMode = trimmed(settings.read(kSection, "SslMode", ""));
    s.sslRootCert = trimmed(settings.read(kSection, "SslRootCert", ""));
    s.service = trimmed(settings.read(kSection, "Service", ""));
    s.trustedNetwork = yes(settings.read(kSection, "TrustedNetwork", ""));
    s.desk = trimmed(settings.read(kSection, "Desk", ""));
    s.connectSeconds = seconds(settings, "ConnectTimeout", 5);
    s.statementSeconds = seconds(settings, "StatementTimeout", 15);
    return s;
}

void ServerSettings::write(const Settings& settings) const
{
    settings.write(kSection, "Store", useServer ? "server" : "file");
    settings.write(kSection, "Host", host);
    settings.write(kSection, "Port", port);
    settings.write(kSection, "Database", database);
    settings.write(kSection, "User", user);
    settings.write(kSection, "SslMode", sslMode);
    settings.write(kSection, "SslRootCert", sslRootCert);
    settings.write(kSection, "Service", service);
    settings.write(kSection, "TrustedNetwork", trustedNetwork ? "yes" : "no");
    // An empty desk is not written, so no Desk key is set with an empty value.
    if (!desk.empty())
        settings.write(kSection, "Desk", desk);
    settings.write(kSection, "ConnectTimeout", std::to_string(connectSeconds));
    settings.write(kSection, "StatementTimeout", std::to_string(statementSeconds));
}

bool ServerSettings::isLocalHost(const std::string& host)
{
    // An empty host and a value beginning with '/' or '@' (a socket path) are treated as this
    // machine.
    if (host.empty() || host.front() == '/' || host.front() == '@')
        return true;
    const std::string h = toUpper(host);
    // Any address starting with "127." counts, not only 127.0.0.1.
    return h == "LOCALHOST" || h == "::1" || h.rfind("127.", 0) == 0;
}

bool ServerSettings::modeEncrypts(const std::string& sslMode)
{
    // Only these three modes make encryption mandatory; "prefer" and "allow" may still connect
    // without it, so they do not count.
    return sslMode == "require" || sslMode == "verify-ca" || sslMode == "verify-full";
}

std::string ServerSettings::refusal() const
{
    // The empty string is accepted and leaves the mode to libpq's default.
    static const char* const modes[] = {"", "disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
    bool known = false;
    for (const char* m : modes)
        known = known || sslMode == m;
    if (!known)
        return "SslMode \"" + printableText(sslMode) +
               "\" is not a TLS mode. Use disable, allow, prefer, require, verify-ca or verify-full.";
    if (service.empty() && database.empty())
        return "No database is named: fill in Database (or Service) in the server settings.";
    // With a service name the hosts are not known here; the connection constructor checks the host
    // actually reached instead.
    if (!service.empty() || trustedNetwork || modeEncrypts(sslMode))
        return {};
    // Several hosts may be listed; every one must be this machine.
    std::size_t start = 0;
    // Walks a comma list: "localhost, db2" passes the first entry and is refused at "db2". An
    // empty host gives one empty entry, which is local, and a trailing comma likewise ends on an
    // empty, local entry.
    while (start <= host.size()) {
        const std::size_t comma = host.find(',', start);
        const std::string one =
            trimmed(host.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!isLocalHost(one))
            return "The server " + printableText(one) +
                   " is on another computer, and client data may cross the network only encrypted. Set the TLS "
                   "mode (SslMode) to verify-full with the agency's CA file (recommended), or at least require. "
                   "Only where the network is trusted may TrustedNetwork=yes lift this rule.";
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> ServerSettings::connectionParameters() const
{
    std::vector<std::pair<std::string, std::string>> params;
    // Blank settings are left out entirely, so libpq applies its own defaults.
    auto add = [&params](const char* key, const std::string& value) {
        if (!value.empty())
            params.emplace_back(key, value);
    };
    add("service", service);
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    add("sslmode", sslMode);
    add("sslrootcert", sslRootCert);
    // A connect time under 2 is raised to 2: ConnectTimeout=1 is sent as "2".
    add("connect_timeout", std::to_string(connectSeconds < 2 ? 2 : connectSeconds));
    add("application_name", "olppp");
    return params;
}

std::string ServerSettings::where() const
{
    // For host "db1", port "5433" and database "clients", the result is "db1:5433, database
    // clients".
    if (!service.empty())
        return "service " + service;
    std::string text = host.empty() ? std::string("this computer") : host;
    if (!port.empty())
        text += ":" + port;
    return text + ", database " + database;
}

std::string defaultDeskName(const std::string& recordFolder)
{
    char name[256] = {};
    // Passing one byte less than the buffer keeps a final zero even if the name is cut short; on
    // failure the name falls back to "desk".
    if (::gethostname(name, sizeof name - 1) != 0)
        name[0] = '\0';
    return std::string(name[0] ? name : "desk") + ":" + recordFolder;
}

std::string operatingSystemUser()
{
    // Falls back from the password database to USER, then to the numeric id, so a name is always
    // returned.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"))
        return user;
    return "user " + std::to_string(::getuid());
}

} // namespace olp
