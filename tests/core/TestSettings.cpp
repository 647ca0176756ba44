/*
 * Tests the reader and writer of the olppp.ini settings file and the path rules built on it.
 * Settings reads a file that may be missing and falls back to defaults. It matches sections and
 * keys regardless of case and writes values back into the existing text. mapPath turns
 * drive-letter paths into folders under the program folder. Paths::derive then combines the two
 * into every file location.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "core/app/Paths.h"
#include "core/app/Settings.h"

using namespace olp;
using olp::test::TempFolder;

// The table pins the on/off rule: a missing key counts as on. Exactly "True" and "Truthy" are on.
// "TRUE", "true", an empty value, "False" and "Tr" are all off, so the test is case-sensitive.
TEST(Settings, OptionRule)
{
    const struct
    {
        std::optional<std::string> value;
        bool on;
    } cases[] = {
        {std::nullopt, true}, {"True", true}, {"Truthy", true}, {"TRUE", false},
        {"true", false},      {"", false},    {"False", false}, {"Tr", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Settings::optionIsOn(c.value), c.on) << (c.value ? "\"" + *c.value + "\"" : "missing");
}

// With no file at all, every getter falls back to its default. The three path defaults differ in
// the case of their drive letter.
TEST(Settings, MissingFileGivesDefaults)
{
    TempFolder dir;
    Settings s(dir.file("olppp.ini"));
    EXPECT_EQ(s.GetINIFilePath(), "a:");
    EXPECT_EQ(s.GetININetPath(), "C:");
    EXPECT_EQ(s.GetINISndPath(), "c:");
    EXPECT_TRUE(s.NumLock());
    EXPECT_TRUE(s.PrintDOS());
    EXPECT_EQ(s.secretCode(), "K");
}

// The file uses CRLF line endings and lower-case section and key names. Values lose their
// surrounding spaces, and a quoted value also loses its quotes and the spaces inside them, so "
// x:\net " reads as x:\net. The secret code is returned upper-cased, so q becomes Q.
TEST(Settings, ReadsWithoutRegardToCaseAndTrimsValues)
{
    TempFolder dir;
    dir.write("olppp.ini", "[path]\r\nfilepath =  d:\\data  \r\nNetPath=\" x:\\net \"\r\n[Settings]\r\nNumLock=\r\n"
                           "SecretCode=q\r\n");
    Settings s(dir.file("olppp.ini"));
    EXPECT_EQ(s.GetINIFilePath(), "d:\\data");
    EXPECT_EQ(s.GetININetPath(), "x:\\net");
    EXPECT_FALSE(s.NumLock()) << "an empty value is off";
    EXPECT_TRUE(s.PrintDOS()) << "a missing key is on";
    EXPECT_EQ(s.secretCode(), "Q");
}

// Any NetPath on drive c, in either case and even with surrounding spaces, collapses to "C:".
// Other drives and plain paths are returned as written.
TEST(Settings, NetPathOnDriveCIsTheDriveItself)
{
    TempFolder dir;
    const struct
    {
        const char* value;
        const char* folder;
    } cases[] = {
        {"c:\\olp", "C:"}, {"C:", "C:"}, {"  c:\\x  ", "C:"}, {"d:\\olp", "d:\\olp"}, {"/srv/olp", "/srv/olp"}};
    for (const auto& c : cases) {
        dir.write("olppp.ini", std::string("[Path]\nNetPath=") + c.value + "\n");
        EXPECT_EQ(Settings(dir.file("olppp.ini")).GetININetPath(), c.folder) << c.value;
    }
}

// Writing keeps the leading comment line in first place and replaces NumLock=True in place with
// NumLock=False. The missing PrintDOS key and the missing Options section are added. Setting
// NumLock back to true must then read as on.
TEST(Settings, WritingKeepsOtherLinesAndAddsMissingSections)
{
    TempFolder dir;
    dir.write("olppp.ini", "; agency notes\n[Path]\nFilePath=/data\n\n[Settings]\nNumLock=True\n");
    Settings s(dir.file("olppp.ini"));
    s.setNumLock(false);
    s.setPrintDOS(false);
    s.write("Options", "SystemDB", "/home/olp/vornco.mda");
    EXPECT_FALSE(s.NumLock());
    EXPECT_FALSE(s.PrintDOS());
    EXPECT_EQ(s.GetINIFilePath(), "/data");
    EXPECT_EQ(s.read("Options", "SystemDB", ""), "/home/olp/vornco.mda");
    const std::string text = dir.read("olppp.ini");
    EXPECT_EQ(text.find("; agency notes"), 0u);
    EXPECT_NE(text.find("NumLock=False"), std::string::npos);
    EXPECT_EQ(text.find("NumLock=True"), std::string::npos);
    s.setNumLock(true);
    EXPECT_TRUE(s.NumLock());
}

// A drive letter becomes a lower-case folder under home/drives, and backslashes become slashes,
// keeping any trailing one. An absolute path is left alone, and a relative path is joined to home.
TEST(Paths, DriveLettersMapInsideTheProgramFolder)
{
    const struct
    {
        const char* value;
        const char* path;
    } cases[] = {
        {"a:", "/home/drives/a"},
        {"C:", "/home/drives/c"},
        {"c:\\OLPPPY.MDB", "/home/drives/c/OLPPPY.MDB"},
        {"D:\\Data\\Olp\\", "/home/drives/d/Data/Olp/"},
        {"/srv/olp", "/srv/olp"},
        {"data", "/home/data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapPath("/home", c.value), c.path) << c.value;
}

// The record files sit in FilePath. The database lands in drives/c because a NetPath on drive c
// means the whole drive. The DOS files always use drive c, and the template and report sit in the
// program folder itself.
TEST(Paths, DerivedFilesFollowTheSettings)
{
    TempFolder dir;
    dir.write("olppp.ini", "[Path]\nFilePath=A:\\\nNetPath=c:\\anything\nSndPath=/snd\n");
    const Paths p = Paths::derive("/h", Settings(dir.file("olppp.ini")));
    EXPECT_EQ(p.pretestFile, "/h/drives/a/OLPPRE.DAT");
    EXPECT_EQ(p.posttestFile, "/h/drives/a/OLPPOST.DAT");
    EXPECT_EQ(p.pretestDatabase, "/h/drives/c/OLPPPCln.db");
    EXPECT_EQ(p.soundFolder, "/snd");
    EXPECT_EQ(p.pretestTemplate, "/h/OrgOLPPPCln.db");
    EXPECT_EQ(p.reportFile, "/h/REPORT.PRN");
    EXPECT_EQ(p.dosDatabase, "/h/drives/c/OLPPPY.MDB");
    EXPECT_EQ(p.dosBackup, "/h/drives/c/OLPPPY.BAK");
}
