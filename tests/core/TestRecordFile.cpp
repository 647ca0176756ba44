/*
 * Exercises the fixed-size record file: how a byte length maps to a record count, and how reads
 * and single-record writes behave on missing, empty, odd-length, over-capacity and unwritable
 * files. Each case makes its own TempFolder, writes raw bytes, drives RecordFile, then reads the
 * bytes back, so every check is on what is on disk. The offsets used here (217, 434) treat each
 * record as 217 bytes, and the refusals treat 51 as the most a file may hold.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/records/RecordFile.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

// Builds a record with only a name and 147 '0' responses, which is enough for toBytes() to give
// one full record.
ClientRecord named(const std::string& name)
{
    ClientRecord r;
    r.Name = name;
    r.Responses = std::string(147, '0');
    return r;
}

// Concatenates count records named by cycling letters from fill, so 'a' gives a, b, c and the 27th
// wraps back to a; neighbouring records therefore differ byte for byte.
std::string records(int count, char fill = 'a')
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += named(std::string(1, static_cast<char>(fill + i % 26))).toBytes();
    return bytes;
}

} // namespace

TEST(RecordFile, CountRoundsFileLengthToNearestRecord)
{
    const struct
    {
        std::uintmax_t length;
        int count;
    } cases[] = {{0, 0}, {108, 0}, {109, 1}, {217, 1}, {325, 1}, {326, 2}, {434, 2}, {51 * 217, 51}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordFile::countForLength(c.length), c.count) << "length " << c.length;
}

TEST(RecordFile, MissingAndEmptyFilesGiveNoRecords)
{
    TempFolder dir;
    EXPECT_TRUE(RecordFile(dir.file("OLPPRE.DAT")).readAll().empty());
    dir.write("OLPPRE.DAT", "");
    EXPECT_TRUE(RecordFile(dir.file("OLPPRE.DAT")).readAll().empty());
}

TEST(RecordFile, WritingOneRecordKeepsEveryOtherByte)
{
    TempFolder dir;
    const std::string before = records(3);
    dir.write("OLPPRE.DAT", before);
    RecordFile file(dir.file("OLPPRE.DAT"));
    // Record numbers are 1-based, so record 2 occupies bytes 217 to 433.
    file.writeRecord(2, named("Second, New"));

    const std::string after = dir.read("OLPPRE.DAT");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 217), before.substr(0, 217));
    EXPECT_EQ(after.substr(217, 217), named("Second, New").toBytes());
    EXPECT_EQ(after.substr(434), before.substr(434));
}

TEST(RecordFile, NewRecordIsAppendedAndOddTailIsNeverTruncated)
{
    TempFolder dir;
    // One record and 150 stray bytes: counts as 2 records (rounded), and a save of
    // record 1 must not cut the tail.
    const std::string tail(150, 'z');
    dir.write("OLPPRE.DAT", records(1) + tail);
    RecordFile file(dir.file("OLPPRE.DAT"));
    // 217 + 150 = 367 bytes is about 1.69 records, which rounds to 2.
    EXPECT_EQ(file.recordCount(), 2);
    file.writeRecord(1, named("One"));
    EXPECT_EQ(dir.read("OLPPRE.DAT"), named("One").toBytes() + tail);

    // Writing record 3 grows the file to exactly three records, with the new one at offset 434.
    file.writeRecord(3, named("Three"));
    const std::string after = dir.read("OLPPRE.DAT");
    ASSERT_EQ(after.size(), 3u * 217);
    EXPECT_EQ(after.substr(434), named("Three").toBytes());
}

TEST(RecordFile, OverCapacityFileIsRefusedAndUntouched)
{
    TempFolder dir;
    const std::string big = records(52);
    dir.write("OLPPOST.DAT", big);
    RecordFile file(dir.file("OLPPOST.DAT"));
    try {
        file.readAll();
        FAIL() << "a 52-record file must be refused";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("OLPPOST.DAT"), std::string::npos);
        EXPECT_NE(e.text().find("52 records"), std::string::npos);
    }
    // The write is refused too, and the 52-record file keeps every byte.
    EXPECT_THROW(file.writeRecord(1, named("x")), Error);
    EXPECT_EQ(dir.read("OLPPOST.DAT"), big);
}

TEST(RecordFile, RecordBeyondCapacityIsRefused)
{
    TempFolder dir;
    RecordFile file(dir.file("OLPPRE.DAT"));
    EXPECT_THROW(file.writeRecord(52, named("x")), Error);
    // Both 52 (past the 51-record limit) and 0 (before record 1) are refused, and neither creates
    // the file.
    EXPECT_THROW(file.writeRecord(0, named("x")), Error);
    EXPECT_FALSE(std::filesystem::exists(dir.file("OLPPRE.DAT")));
}

TEST(RecordFile, MissingDataFolderIsReportedNotCreated)
{
    TempFolder dir;
    RecordFile file(dir.file("nowhere/OLPPRE.DAT"));
    try {
        file.writeRecord(1, named("x"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("does not exist"), std::string::npos);
    }
    // The missing folder must not be created as a side effect of the failed save.
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));
}

TEST(RecordFile, SaveLeavesNoTemporaryFileBehind)
{
    TempFolder dir;
    RecordFile file(dir.file("OLPPRE.DAT"));
    file.writeRecord(1, named("A"));
    file.writeRecord(2, named("B"));
    // Any entry besides OLPPRE.DAT, such as a leftover temporary, would push the count above 1.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(RecordFile, UnwritableFolderFailsWithoutDamage)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    TempFolder dir;
    dir.write("OLPPRE.DAT", records(2));
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_THROW(RecordFile(dir.file("OLPPRE.DAT")).writeRecord(1, named("x")), Error);
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(dir.read("OLPPRE.DAT"), records(2));
}
