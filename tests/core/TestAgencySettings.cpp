#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/Paths.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Settings.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

// Points OLPPP_SETTINGS at a file for the test's duration.
class AgencySettingsFile
{
public:
    explicit AgencySettingsFile(const std::string& path) { ::setenv("OLPPP_SETTINGS", path.c_str(), 1); }
    ~AgencySettingsFile() { ::unsetenv("OLPPP_SETTINGS"); }
};

TEST(AgencySettings, KeysTheProgramFolderLacksComeFromTheAgencyFileAndStayLive)
{
    TempFolder dir;
    dir.write("agency.ini", "[Path]\nNetPath=/srv/olppp/net\n[Settings]\nSecretCode=Z\n");
    AgencySettingsFile agency(dir.file("agency.ini"));
    const std::string home = dir.file("home");
    ASSERT_TRUE(initialiseProgramFolder(home, sampleFolder()));

    const Settings settings(home + "/olppp.ini");
    const std::string written = dir.read("home/olppp.ini");
    EXPECT_EQ(written.find("NetPath"), std::string::npos) << "left to the agency file:\n" << written;
    EXPECT_EQ(written.find("SecretCode"), std::string::npos) << written;
    EXPECT_NE(written.find("FilePath=" + home), std::string::npos) << "the desk's own default:\n" << written;
    EXPECT_EQ(settings.GetININetPath(), "/srv/olppp/net");
    EXPECT_EQ(Paths::derive(home, settings).pretestDatabase, "/srv/olppp/net/OLPPPCln.db");
    EXPECT_EQ(settings.secretCode(), "Z");

    // A change to the agency file reaches a desk set up before it...
    dir.write("agency.ini", "[Path]\nNetPath=/srv/other\n[Settings]\nSecretCode=Z\n");
    EXPECT_EQ(settings.GetININetPath(), "/srv/other");
    // ...and a value the desk sets itself wins.
    settings.write("Settings", "SecretCode", "Q");
    EXPECT_EQ(settings.secretCode(), "Q");
}

TEST(AgencySettings, WithoutAnAgencyFileEveryDefaultIsWritten)
{
    TempFolder dir;
    AgencySettingsFile agency(dir.file("no-such.ini"));
    const std::string home = dir.file("home");
    ASSERT_TRUE(initialiseProgramFolder(home, sampleFolder()));
    const std::string written = dir.read("home/olppp.ini");
    for (const char* line : {"FilePath=", "NetPath=", "SndPath=", "NumLock=True", "PrintDOS=True", "SecretCode=K"})
        EXPECT_NE(written.find(line), std::string::npos) << line << " in:\n" << written;
}

TEST(AgencySettings, AnUnreadableAgencyFileIsNamed)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.file("agency.ini")); // a folder cannot be read as a file
    AgencySettingsFile agency(dir.file("agency.ini"));
    dir.write("olppp.ini", "[Path]\nFilePath=/x\n");
    try {
        Settings(dir.file("olppp.ini")).GetININetPath();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find(dir.file("agency.ini")), std::string::npos) << e.text();
    }
}

// The installed sample folder is what every new user starts from; it must stay as
// installed even for a user allowed to write there.
TEST(ProgramFolder, AFolderInsideTheSampleFolderIsRefused)
{
    TempFolder dir;
    std::filesystem::create_directory(dir.file("sample"));
    dir.write("sample/OLPDG.TXT", "x");
    for (const std::string& home : {dir.file("sample"), dir.file("sample/home"), dir.file("sample/./a/..")}) {
        try {
            initialiseProgramFolder(home, dir.file("sample"));
            ADD_FAILURE() << home << " accepted";
        } catch (const Error& e) {
            EXPECT_NE(e.text().find("inside the sample folder"), std::string::npos) << e.text();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("sample/home")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("sample/olppp.ini")));
    // A folder beside it whose name starts the same is fine.
    EXPECT_TRUE(initialiseProgramFolder(dir.file("sample2"), dir.file("sample")));
}

} // namespace
