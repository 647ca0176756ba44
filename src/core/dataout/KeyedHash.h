#pragma once

#include <string>
#include <string_view>

namespace olp {

class Settings;

// HMAC-SHA-256 of `message` under `key`, as 64 lower-case hex digits.
std::string hmacSha256Hex(std::string_view key, std::string_view message);

// The code that stands for a client ID in a de-identified export: the first 24 hex
// digits (96 bits) of the ID's keyed hash. The same key gives the same code for the
// same ID in every export; without the key the ID cannot be found from the code.
class IdPseudonymiser
{
public:
    explicit IdPseudonymiser(std::string key) : m_key(std::move(key)) {}
    // Blank IDs stay blank: they would otherwise all share one code.
    std::string code(std::string_view id) const;

private:
    std::string m_key;
};

// The agency's de-identification key: read from the key file that the setting
// [Export] KeyFile names (default "export.key" in the program folder). A missing file
// is made with 32 random bytes, readable by its owner only, so the key never sits in
// the settings file or in the export. Throws olp::Error when the file cannot be read
// or made, or holds no key.
std::string deidentifyKey(const Settings& settings, const std::string& programFolder);

} // namespace olp
