/*
 * Tests the keyed hash used for exports. hmacSha256Hex must match published vectors.
 * IdPseudonymiser must give 24-character codes that depend on the trimmed ID and the key.
 * deidentifyKey must make a 64-character key readable only by its owner, reuse it, keep it out of
 * the settings file, follow a KeyFile setting, and refuse a file holding no key without changing
 * it.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/Settings.h"
#include "core/dataout/KeyedHash.h"

using namespace olp;
using olp::test::TempFolder;

// The HMAC-SHA-256 test vectors published with the algorithm's test cases.
TEST(KeyedHash, MatchesPublishedHmacSha256Vectors)
{
    struct Case
    {
        std::string key;
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hmacSha256Hex(c.key, c.message), c.digest) << c.message;
}

TEST(KeyedHash, CodesFollowTheTrimmedIdAndTheKey)
{
    const IdPseudonymiser agency("0123456789abcdef0123456789abcdef");
    const IdPseudonymiser other("fedcba9876543210fedcba9876543210");
    const std::string code = agency.code("123-45-6789");
    EXPECT_EQ(code.size(), 24u);
    // A code is the first 24 hex characters of the HMAC of the ID under the key.
    EXPECT_EQ(code, hmacSha256Hex("0123456789abcdef0123456789abcdef", "123-45-6789").substr(0, 24));
    // Trailing spaces are trimmed before hashing, so a padded field gives the same code.
    EXPECT_EQ(agency.code("123-45-6789  "), code);
    EXPECT_NE(agency.code("123-45-6788"), code);
    EXPECT_NE(other.code("123-45-6789"), code);
    // An all-blank ID gives an empty code rather than a hash.
    EXPECT_EQ(agency.code("           "), "");
}

TEST(KeyedHash, KeyIsMadeOnceReadableByItsOwnerOnlyAndKept)
{
    TempFolder home;
    Settings settings(home.file("olppp.ini"));
    const std::string key = deidentifyKey(settings, home.path());
    EXPECT_EQ(key.size(), 64u);
    struct stat info = {};
    ASSERT_EQ(::stat(home.file("export.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The second call reads the existing key file and returns the same key.
    EXPECT_EQ(deidentifyKey(settings, home.path()), key);
    // The key itself is never written into olppp.ini.
    EXPECT_EQ(home.read("olppp.ini").find(key), std::string::npos);

    // Another agency's key file gives another key.
    settings.write("Export", "KeyFile", home.file("other.key"));
    // The KeyFile setting points to a path with no file yet, so a new key is made there.
    EXPECT_NE(deidentifyKey(settings, home.path()), key);
}

TEST(KeyedHash, KeyFileWithoutAKeyIsRefusedAndLeftAlone)
{
    TempFolder home;
    Settings settings(home.file("olppp.ini"));
    home.write("export.key", "not a key\n");
    EXPECT_THROW(deidentifyKey(settings, home.path()), Error);
    // A file that holds no key is refused and is not overwritten.
    EXPECT_EQ(home.read("export.key"), "not a key\n");
}
