/*
 * Reads and writes the settings file one line at a time. lines() reloads the whole file on every
 * call, readOwn scans for the wanted section and the first matching key, and read consults the
 * agency file only when the own file lacks the key. write rebuilds the whole file with the key
 * replaced or inserted and writes it back with CRLF line ends. The named accessors wrap read with
 * defaults and normalise the result.
 */
#include "core/app/Settings.h"

#include <cstdlib>

#include "core/Error.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

namespace {

std::string stripQuotes(std::string value)
{
    // Quotes are removed only when the same kind opens and closes the value. For example, "abc"
    // becomes abc, while 'abc" is kept as it is.
    if (value.size() >= 2 &&
        ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\'')))
        return value.substr(1, value.size() - 2);
    return value;
}

// "[Name]" gives "Name"; anything else gives nullopt.
std::optional<std::string> sectionName(const std::string& line)
{
    // Anything after the closing bracket is ignored, so "[Path] x" gives "Path". A line like
    // "[Path" with no closing bracket is not a section and is then tested as a key line.
    const std::string t = trimmed(line);
    if (t.size() >= 2 && t.front() == '[') {
        const auto close = t.find(']');
        if (close != std::string::npos)
            return trimmed(t.substr(1, close - 1));
    }
    return std::nullopt;
}

bool keyMatches(const std::string& line, const std::string& key, std::string* value)
{
    // Only the first '=' splits the line, so "a=b=c" gives key a and value "b=c". A line without
    // '=' never matches.
    const auto eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    if (!iequals(trimmed(line.substr(0, eq)), key))
        return false;
    if (value)
        *value = stripQuotes(trimmed(line.substr(eq + 1)));
    return true;
}

} // namespace

std::vector<std::string> Settings::lines() const
{
    const auto bytes = readFileBytes(m_path);
    // A missing file yields no lines, so reads return nullopt and write starts from an empty file.
    if (!bytes)
        return {};
    return splitLines(*bytes);
}

std::string Settings::agencyFile()
{
    // An environment variable that is set but empty is treated as unset.
    if (const char* env = std::getenv("OLPPP_SETTINGS"); env && *env)
        return env;
    return "/etc/olppp/olppp.ini";
}

std::optional<std::string> Settings::read(const std::string& section, const std::string& key) const
{
    if (auto value = readOwn(section, key))
        return value;
    const std::string agency = agencyFile();
    // When this file is itself the agency file, there is no second file to consult.
    if (agency == m_path)
        return std::nullopt;
    return Settings(agency).readOwn(section, key);
}

std::optional<std::string> Settings::readOwn(const std::string& section, const std::string& key) const
{
    bool inSection = false;
    // The first match wins. A repeated section header turns matching back on, so keys in a later
    // copy of the section are still found.
    for (const auto& line : lines()) {
        if (const auto name = sectionName(line)) {
            inSection = iequals(*name, section);
            continue;
        }
        std::string value;
        if (inSection && keyMatches(line, key, &value))
            return value;
    }
    return std::nullopt;
}

std::string Settings::read(const std::string& section, const std::string& key, const std::string& fallback) const
{
    return read(section, key).value_or(fallback);
}

void Settings::write(const std::string& section, const std::string& key, const std::string& value) const
{
    auto all = lines();
    bool inSection = false;
    // sectionEnd stays -1 until the wanted section's header is seen.
    int sectionEnd = -1; // index after the last non-empty line of the wanted section
    bool done = false;
    // The loop stops at the first match, so only the first of several duplicate keys is rewritten.
    for (std::size_t i = 0; i < all.size() && !done; ++i) {
        if (const auto name = sectionName(all[i])) {
            inSection = iequals(*name, section);
            if (inSection)
                sectionEnd = static_cast<int>(i) + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (keyMatches(all[i], key, nullptr)) {
            // The whole line is rebuilt from the caller's key, so the original key case, spacing
            // and quotes are lost.
            all[i] = key + "=" + value;
            done = true;
        } else if (!trimmed(all[i]).empty()) {
            sectionEnd = static_cast<int>(i) + 1;
        }
    }
    if (!done) {
        if (sectionEnd < 0) {
            // A new section is appended at the end, with one blank line before it when the file
            // does not already end blank.
            if (!all.empty() && !trimmed(all.back()).empty())
                all.emplace_back();
            all.push_back("[" + section + "]");
            all.push_back(key + "=" + value);
        } else {
            // The new key goes right after the section's last non-blank line. For example, with
            // "[Settings]", "NumLock=True", "" the key is inserted at index 2, ahead of the blank
            // line.
            all.insert(all.begin() + sectionEnd, key + "=" + value);
        }
    }
    std::string text;
    for (const auto& line : all)
        text += line + "\r\n";
    writeFileAtomically(m_path, text);
}

std::string Settings::GetINIFilePath() const
{
    return read("Path", "FilePath", "a:");
}

std::string Settings::GetININetPath() const
{
    const std::string value = trimmed(read("Path", "NetPath", "c:"));
    // Any C: path collapses to the bare drive. For example, "c:\data" gives "C:", while "D:\data"
    // is returned unchanged.
    if (value.size() >= 2 && (value[0] == 'C' || value[0] == 'c') && value[1] == ':')
        return "C:";
    return value;
}

std::string Settings::GetINISndPath() const
{
    return trimmed(read("Path", "SndPath", "c:"));
}

bool Settings::optionIsOn(const std::optional<std::string>& value)
{
    if (!value)
        return true;
    // The match is case-sensitive and needs only the prefix: "True" and "Truth" are on, while
    // "true" and "False" are off.
    return value->rfind("Tru", 0) == 0;
}

bool Settings::NumLock() const
{
    return optionIsOn(read("Settings", "NumLock"));
}

bool Settings::PrintDOS() const
{
    return optionIsOn(read("Settings", "PrintDOS"));
}

void Settings::setNumLock(bool on) const
{
    write("Settings", "NumLock", on ? "True" : "False");
}

void Settings::setPrintDOS(bool on) const
{
    write("Settings", "PrintDOS", on ? "True" : "False");
}

std::string Settings::secretCode() const
{
    const std::string code = trimmed(read("Settings", "SecretCode", kDefaultSecretCode));
    // A key set to blanks falls back to the default instead of giving an empty code.
    return toUpper(code.empty() ? kDefaultSecretCode : code);
}

} // namespace olp
