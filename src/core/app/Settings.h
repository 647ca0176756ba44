#pragma once

#include <optional>
#include <string>
#include <vector>

namespace olp {

// The settings file olppp.ini: sections in brackets, "key=value" lines. Sections and
// keys match without regard to case; values lose surrounding blanks and quotes, as
// the classic profile-string functions read them. Every read goes to the file, so a
// value written by hand is seen. A key the file lacks is read from the agency's
// settings file (agencyFile()), so that one file can set it for every desk.
class Settings
{
public:
    explicit Settings(std::string iniPath) : m_path(std::move(iniPath)) {}

    const std::string& path() const { return m_path; }

    // nullopt when the file or the key is missing. Throws olp::Error when the file
    // exists but cannot be read.
    std::optional<std::string> read(const std::string& section, const std::string& key) const;
    std::string read(const std::string& section, const std::string& key, const std::string& fallback) const;
    // OLPPP_SETTINGS when set, else /etc/olppp/olppp.ini.
    static std::string agencyFile();
    // Replaces the key's value in place or adds it (and its section).
    void write(const std::string& section, const std::string& key, const std::string& value) const;

    // The raw folder texts of section Path, with their defaults.
    std::string GetINIFilePath() const;
    std::string GetININetPath() const; // blanks removed; a value starting "C:" gives "C:"
    std::string GetINISndPath() const; // blanks removed

    // On when the value starts with "Tru" in that case; a missing key is on.
    static bool optionIsOn(const std::optional<std::string>& value);
    bool NumLock() const;
    bool PrintDOS() const;
    void setNumLock(bool on) const;
    void setPrintDOS(bool on) const;

    // The code that guards staff functions, kept here rather than built in so an
    // agency can choose its own. Upper case.
    std::string secretCode() const;
    static constexpr const char* kDefaultSecretCode = "K";

private:
    std::vector<std::string> lines() const;
    std::optional<std::string> readOwn(const std::string& section, const std::string& key) const;
    std::string m_path;
};

} // namespace olp
