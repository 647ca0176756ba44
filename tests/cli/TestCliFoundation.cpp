/*
 * Tests basic olppp-cli behaviour on a program folder. init creates the settings file and the
 * database, and list prints the records of a record file. Bad arguments, an overfull record file
 * and empty record files fail with a message. Commands other than init refuse a folder that init
 * has not set up. Record files are written directly through RecordFile before the CLI runs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"

#include "TempFolder.h"
#include "core/records/RecordFile.h"

using olp::test::runCli;
using olp::test::TempFolder;

TEST(CliFoundation, InitThenListShowsTheRecordFile)
{
    TempFolder dir;
    const auto init = runCli("init --no-recordings --home " + dir.path());
    ASSERT_EQ(init.exitCode, 0) << init.out;
    EXPECT_TRUE(std::filesystem::exists(dir.file("olppp.ini")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("OLPPPCln.db")));

    olp::ClientRecord a, b;
    a.Name = "Alpha, Ann";
    b.Name = "Beta-Jones, Bo";
    olp::RecordFile(dir.file("OLPPRE.DAT")).writeRecord(1, a);
    olp::RecordFile(dir.file("OLPPRE.DAT")).writeRecord(2, b);

    const auto list = runCli("list --home " + dir.path() + " --mode pretest");
    EXPECT_EQ(list.exitCode, 0);
    // list prints "number-name" per line. The name comes back padded to its 25-character field, so
    // "Alpha, Ann" is printed with trailing spaces.
    EXPECT_EQ(list.out, "1-" + a.Name.str() + "\n2-" + b.Name.str() + "\n");
    EXPECT_EQ(a.Name.str().size(), 25u);
    // No posttest was written, so listing that mode prints nothing.
    EXPECT_EQ(runCli("list --home " + dir.path() + " --mode posttest").out, "");
}

TEST(CliFoundation, BadArgumentsExitNonZeroWithAMessage)
{
    TempFolder dir;
    ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
    const struct
    {
        std::string args;
        std::string message;
    } cases[] = {
        {"list --home " + dir.path() + " --mode weekly", "--mode must be"},
        {"frobnicate", "unknown command"},
        {"list --home", "needs a value"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << " -> " << r.out;
    }
}

TEST(CliFoundation, OverfullRecordFileIsReportedAndKept)
{
    TempFolder dir;
    ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
    // The file holds 52 blocks of 217 bytes, and the error must mention 52 records. Afterwards the
    // file must be byte-for-byte unchanged.
    const std::string big(52 * 217, 'x');
    dir.write("OLPPRE.DAT", big);
    const auto r = runCli("list --home " + dir.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("52 records"), std::string::npos) << r.out;
    EXPECT_EQ(dir.read("OLPPRE.DAT"), big);
}

// Only init makes a program folder: every other command names the folder and init,
// and leaves a missing folder missing.
TEST(CliFoundation, CommandsOtherThanInitNeedAProgramFolder)
{
    TempFolder dir;
    // One folder is missing and one is empty. Both must be refused with a hint to run init on that
    // path, and neither may be created or filled.
    const std::string missing = dir.path() + "/typo";
    const std::string empty = dir.path() + "/empty";
    std::filesystem::create_directory(empty);
    for (const std::string& home : {missing, empty}) {
        for (const char* command :
             {"list --mode pretest", "score --mode pretest --record 1", "report --mode pretest --record 1 --summary"}) {
            const auto r = runCli(std::string(command) + " --home " + home);
            EXPECT_NE(r.exitCode, 0) << command;
            EXPECT_NE(r.out.find("is not a program folder"), std::string::npos) << command << ": " << r.out;
            EXPECT_NE(r.out.find("olppp-cli init --home " + home), std::string::npos) << r.out;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_empty(empty));
}

TEST(CliFoundation, EmptyRecordFileSaysItHasNoClients)
{
    TempFolder dir;
    ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
    // With no records, both a score and a report must say there are no clients rather than offer a
    // record range of "from 1 to 0".
    for (const char* command : {"score --mode pretest --record 1", "report --mode posttest --record 1 --post-report"}) {
        const auto r = runCli(std::string(command) + " --home " + dir.path());
        EXPECT_NE(r.exitCode, 0) << command;
        EXPECT_NE(r.out.find("has no clients yet"), std::string::npos) << command << ": " << r.out;
        EXPECT_EQ(r.out.find("from 1 to 0"), std::string::npos) << r.out;
    }
}
