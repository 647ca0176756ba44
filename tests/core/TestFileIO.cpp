/*
 * Tests the file helpers. replaceFile must replace a file whole, give a new file mode 0644 and
 * keep an existing mode, leave no temporary file, and name the path when it fails.
 * readFileInFolder must find a name in any letter case and prefer an exact match, and
 * readFileBytes must give nullopt for a missing file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/util/FileIO.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

// Sorted so the comparison doesn't depend on the order the directory lists its entries.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The report file is replaced whole, keeps the permissions it had and leaves no
// temporary file behind, whether or not it existed before.
TEST(FileIO, ReplaceFileSwapsInTheNewContents)
{
    TempFolder dir;
    const std::string path = dir.file("REPORT.PRN");
    replaceFile(path, "first\r\n");
    EXPECT_EQ(dir.read("REPORT.PRN"), "first\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "readable like an ordinary file";

    ::chmod(path.c_str(), 0600);
    replaceFile(path, std::string(100000, 'x'));
    EXPECT_EQ(dir.read("REPORT.PRN"), std::string(100000, 'x'));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Empty contents still replace the file, leaving it zero bytes long.
    replaceFile(path, "");
    EXPECT_EQ(dir.read("REPORT.PRN"), "");
    // Only REPORT.PRN remains, so no temporary file from the three replacements was left behind.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"REPORT.PRN"});
}

TEST(FileIO, ReplaceFileInAMissingFolderFailsNamingTheFile)
{
    TempFolder dir;
    const std::string path = dir.file("gone") + "/REPORT.PRN";
    try {
        replaceFile(path, "text");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.where(), path);
        EXPECT_NE(e.text().find(path), std::string::npos) << e.text();
    }
}

// Supplied files may differ from the expected name in letter case only.
TEST(FileIO, ReadFileInFolderMatchesTheNameWithoutRegardToCase)
{
    TempFolder dir;
    dir.write("olpva.txt", "lower");
    std::string found;
    EXPECT_EQ(readFileInFolder(dir.path(), "OLPVA.TXT", &found), std::optional<std::string>("lower"));
    // found receives the path of the file actually matched, in its own letter case.
    EXPECT_EQ(found, dir.file("olpva.txt"));
    dir.write("OLPVA.TXT", "exact");
    // Once a file with the exact name exists beside the lower-case one, the exact one is read.
    EXPECT_EQ(readFileInFolder(dir.path(), "OLPVA.TXT"), std::optional<std::string>("exact"));
    EXPECT_EQ(readFileInFolder(dir.path(), "OLPAL.TXT"), std::nullopt);
    EXPECT_EQ(readFileBytes(dir.file("none")), std::nullopt);
}
