/*
 * Computes HMAC-SHA-256 through OpenSSL, turns it into client codes for de-identified exports, and
 * finds or makes the key those codes need. deidentifyKey reads the key file when it exists.
 * Otherwise it draws 32 random bytes and creates the file exclusively; if another process creates
 * the file first, it goes round once more and reads that file. IdPseudonymiser::code trims the ID,
 * hashes it under the stored key text as it stands, and keeps the leading 24 hex digits.
 */
#include "core/dataout/KeyedHash.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include "core/Error.h"
#include "core/app/Settings.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kCodeDigits = 24;

// Two lower-case digits per byte, high nibble first: the byte 0x3F gives "3f".
std::string toHex(const unsigned char* bytes, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        hex.push_back(digits[bytes[i] >> 4]);
        hex.push_back(digits[bytes[i] & 0x0F]);
    }
    return hex;
}

bool isHexKey(const std::string& text)
{
    // Needs at least 32 characters, each a hex digit in either case; a key made by deidentifyKey
    // has 64.
    if (text.size() < 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Made with O_EXCL so that two exports starting at once cannot make two keys.
bool createKeyFile(const std::string& path, const std::string& hexKey)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // EEXIST means the file is already there, and false tells the caller to go back and read
        // it instead of treating this as a failure.
        if (errno == EEXIST)
            return false;
        throw Error("The de-identification key file " + path + " cannot be made: " + std::strerror(errno) +
                        ". Check that the folder is writable, or name another file with KeyFile in section [Export] "
                        "of olppp.ini.",
                    path);
    }
    const std::string line = hexKey + "\n";
    // The whole line must go out in one write and fsync must succeed before the key is handed out;
    // otherwise the file is removed, so a later read cannot pick up a partial key.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        throw Error("The de-identification key file " + path + " could not be written. Check the free space.", path);
    }
    return true;
}

} // namespace

std::string hmacSha256Hex(std::string_view key, std::string_view message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* messageBytes = reinterpret_cast<const unsigned char*>(message.data());
    // HMAC writes the digest into the buffer and its size into length: 32 bytes for SHA-256, which
    // toHex turns into 64 digits.
    if (HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), messageBytes, message.size(), digest, &length) ==
        nullptr)
        throw Error("The keyed hash could not be computed.");
    return toHex(digest, length);
}

std::string IdPseudonymiser::code(std::string_view id) const
{
    // Trimming makes " AB" and "AB" share one code.
    const std::string trimmedId = trimmed(id);
    if (trimmedId.empty())
        return {};
    return hmacSha256Hex(m_key, trimmedId).substr(0, kCodeDigits);
}

std::string deidentifyKey(const Settings& settings, const std::string& programFolder)
{
    std::string path = settings.read("Export", "KeyFile", "");
    if (path.empty())
        path = joinPath(programFolder, "export.key");
    // Two rounds: if the read finds no file but the exclusive create then finds one, the second
    // round reads the key that the other process wrote instead of making another.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (const auto text = readFileBytes(path)) {
            const std::string key = trimmed(*text);
            // A file that exists but holds no key is an error, not a cue to replace it.
            if (!isHexKey(key))
                throw Error("The de-identification key file " + path +
                                " holds no key (hex digits expected). Restore it from a backup: a new key would give "
                                "every client a new code.",
                            path);
            return key;
        }
        unsigned char random[kKeyBytes];
        if (RAND_bytes(random, static_cast<int>(kKeyBytes)) != 1)
            throw Error("No random key could be made for de-identification.", path);
        const std::string hexKey = toHex(random, kKeyBytes);
        if (createKeyFile(path, hexKey))
            return hexKey;
    }
    // Reached only when both rounds found no file to read, yet each create found the file already
    // present.
    throw Error("The de-identification key file " + path + " cannot be read.", path);
}

} // namespace olp
