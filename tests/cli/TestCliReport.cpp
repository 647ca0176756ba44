/*
 * Tests the report command against record files and the pretest database. It covers the pretest
 * report with its one-page summary and the pre-post comparison with a pretest from the database.
 * It also covers refusals for a missing record, missing text files, missing report options and
 * mistyped options. client builds records through clientRecord with one character repeated over
 * the first 88 answers, so each test sets pretest or posttest answers by that character. Each
 * report is read back from REPORT.PRN in the program folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"

#include "SampleClients.h"
#include "TempFolder.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordFile.h"

using olp::ClientRecord;
using olp::RecordFile;
using olp::test::runCli;
using olp::test::TempFolder;

namespace {

ClientRecord client(const std::string& name, const std::string& id, const std::string& type, char section1)
{
    return olp::test::clientRecord(
        {.name = name,
         .id = id,
         .age = "41",
         .codes = "2171",
         .testDate = "05/06/2024",
         .tadmin = type,
         .court = {"", "2", "", "", "", ""},
         .responses = std::string(88, section1) + std::string(33, '2') + std::string(10, '2') + std::string(16, '3'),
         .nameDeleted = "0"});
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    // Searching again from at + 1 counts overlapping matches: "aa" occurs twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(CliReport, WritesThePretestReportAndSummary)
{
    TempFolder dir;
    ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
    RecordFile(dir.file("OLPPRE.DAT")).writeRecord(1, client("Roe, Ann", "555", "1", '2'));

    const auto r = runCli("report --home " + dir.path() + " --mode pretest --record 1 --summary");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string report = dir.read("REPORT.PRN");
    // The report begins with CR LF, then the title indented by 23 spaces.
    EXPECT_EQ(report.rfind("\r\n                       OLPEN INVENTORY - PRETEST\r\n", 0), 0u);
    EXPECT_NE(report.find("       NAME           : Roe, Ann"), std::string::npos);
    EXPECT_NE(report.find("(OLP PRETEST # 1 )"), std::string::npos);
    EXPECT_EQ(count(report, "ONE-PAGE SUMMARY"), 1);
    // Two lines, each holding only a form feed, come before the summary. The summary repeats the
    // title, a star underline and "ONE-PAGE SUMMARY" indented by 33.
    EXPECT_NE(report.find("\r\n\f\r\n\f\r\n\r\n" + std::string(23, ' ') + "OLPEN INVENTORY - PRETEST\r\n" +
                          std::string(23, ' ') + "*************************\r\n" + std::string(33, ' ') +
                          "ONE-PAGE SUMMARY\r\n"),
              std::string::npos)
        << "the summary follows two form-feed lines";
    // report[at - 1] exists for every newline because the report was checked to start with "\r\n".
    for (std::size_t at = report.find('\n'); at != std::string::npos; at = report.find('\n', at + 1))
        ASSERT_EQ(report[at - 1], '\r') << "CR LF line ends";
}

TEST(CliReport, ComparisonWithThePretestFromTheDatabase)
{
    TempFolder dir;
    ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
    {
        olp::PretestDatabase db;
        db.open(dir.file("OLPPPCln.db"));
        db.addRow(client("Roe, Ann", "777", "1", '1'));
    }
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, client("Roe, Ann", "777", "2", '2'));

    const auto r = runCli("report --home " + dir.path() + " --mode posttest --record 1 --comparison --pretest-id 777");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string report = dir.read("REPORT.PRN");
    EXPECT_EQ(report.rfind(std::string(26, ' ') + "OLP PRE-POST COMPARISON REPORT\r\n", 0), 0u);
    // The pretest's answers of '1' show as T, and the posttest's answers of '2' show as F.
    EXPECT_NE(report.find("       PRETEST:   TTTTTTTTTT TTTTTTTTTT"), std::string::npos) << "the pretest's answers";
    EXPECT_NE(report.find("       POSTTEST:  FFFFFFFFFF FFFFFFFFFF"), std::string::npos);
    // Without --post-report, only the comparison is written.
    EXPECT_EQ(count(report, "OLPEN INVENTORY"), 0) << "no posttest report without --post-report";
}

TEST(CliReport, FailuresExitNonZeroNamingTheCause)
{
    TempFolder dir;
    ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
    RecordFile(dir.file("OLPPRE.DAT")).writeRecord(1, client("Roe, Ann", "555", "1", '2'));
    const std::string base = "report --home " + dir.path() + " --mode pretest ";

    // Only record 1 exists, so record 2 is refused and the message names --record.
    auto r = runCli(base + "--record 2");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("--record"), std::string::npos) << r.out;

    // --comparison in pretest mode is refused with a message mentioning posttest.
    r = runCli(base + "--record 1 --comparison");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("posttest"), std::string::npos) << r.out;

    std::filesystem::remove(dir.file("OLPDG.TXT"));
    r = runCli(base + "--record 1");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("OLPDG.TXT"), std::string::npos) << r.out;

    // OLPDG.TXT is already gone here as well, and the message must still name OLPPPB1.TXT.
    std::filesystem::remove(dir.file("OLPPPB1.TXT"));
    r = runCli(base + "--record 1");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("OLPPPB1.TXT"), std::string::npos) << r.out;
}

TEST(CliReport, PosttestWithoutEitherReportIsRefusedAndWritesNothing)
{
    TempFolder dir;
    ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, client("Roe, Ann", "777", "2", '2'));
    const std::string base = "report --home " + dir.path() + " --mode posttest --record 1";

    // In posttest mode, no report option or --summary alone is refused, and REPORT.PRN must not be
    // created.
    for (const char* flags : {"", " --summary"}) {
        const auto r = runCli(base + flags);
        EXPECT_NE(r.exitCode, 0) << flags;
        EXPECT_NE(r.out.find("At least one of the report options"), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.file("REPORT.PRN"))) << "nothing written for" << flags;
    }

    const auto r = runCli(base + " --post-report --summary");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The report and the summary each carry the posttest title, so it appears twice.
    EXPECT_EQ(count(dir.read("REPORT.PRN"), "OLPEN INVENTORY - POSTTEST"), 2) << "report and summary";
}

TEST(CliReport, MistypedOptionsAreRefusedBeforeAnythingIsWritten)
{
    TempFolder dir;
    ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
    RecordFile(dir.file("OLPPRE.DAT")).writeRecord(1, client("Roe, Ann", "555", "1", '2'));
    const std::string home = " --home " + dir.path() + " --mode pretest --record 1";

    const struct
    {
        const char* command;
        const char* named;
    } cases[] = {
        {"report --sumary", "--sumary"},        {"report --summary=1", "--summary"},
        {"report --pretest 555", "--pretest"},  {"report extra", "\"extra\""},
        {"score --comparison", "--comparison"}, {"score --pretestid 555", "--pretestid"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(std::string(c.command) + home);
        EXPECT_NE(r.exitCode, 0) << c.command;
        EXPECT_NE(r.out.find(c.named), std::string::npos) << c.command << ": " << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.file("REPORT.PRN"))) << c.command;
    }
    // The correct spelling with the same other arguments succeeds.
    EXPECT_EQ(runCli("report --summary" + home).exitCode, 0);
}
