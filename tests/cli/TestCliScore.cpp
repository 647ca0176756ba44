/*
 * Runs the olppp-cli score command against a program folder made by init and given TableModel's
 * tables, then checks the text it prints for each scale and how it fails. Each test builds
 * ClientRecords with client(), changes chosen answers, and writes them into OLPPRE.DAT,
 * OLPPOST.DAT or the pretest database before running the command. The posttest test writes the
 * pretest database and ends its life before the command runs. The error test checks that the
 * posttest record file is byte for byte unchanged after every failing case.
 */
#include <gtest/gtest.h>

#include "CliRunner.h"

#include "ScoringFixture.h"
#include "TempFolder.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordFile.h"

using olp::ClientRecord;
using olp::RecordFile;
using olp::test::runCli;
using olp::test::TableModel;
using olp::test::TempFolder;

namespace {

// A program folder with the hand-checked tables of TableModel in place of the sample's.
void setUpHome(const TempFolder& dir)
{
    // init comes first so that the tables written next replace the ones init puts in place, and
    // not the other way round.
    ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
    TableModel().writeTo(dir);
}

// Builds a baseline record whose answers score nothing on the sections named below, so each test
// sets only the items it wants scored. The tests pass type "1" for pretests and "2" for posttests,
// and it is stored in TAdmin.
ClientRecord client(const std::string& name, const std::string& id, const std::string& type)
{
    ClientRecord r;
    r.Name = name;
    r.SSN = id;
    r.Gender = "1";
    r.Race = "1";
    r.TAdmin = type;
    // Section 1 False, section 2 "Rare or Never", section 3 No, section 4 answer 3.
    r.Responses = std::string(88, '2') + std::string(33, '1') + std::string(10, '2') + std::string(16, '3');
    r.NameDeleted = "0";
    return r;
}

} // namespace

TEST(CliScore, PrintsRawPointsPercentileAndOmittedCountPerScale)
{
    TempFolder dir;
    setUpHome(dir);
    ClientRecord r = client("Doe, Jo", "111", "1");
    // Responses is copied into a plain string so that single answers can be set by index, with
    // item n at index n - 1, and then stored back.
    std::string answers = r.Responses.str();
    for (int item : {1, 2, 3, 11, 12})
        answers[item - 1] = '1'; // True: one point each
    answers[41 - 1] = '0';       // a Violence item left out
    r.Responses = answers;
    r.DomesticArrests = "1";
    // Record 1 of the pretest file is what --mode pretest --record 1 reads.
    RecordFile(dir.file("OLPPRE.DAT")).writeRecord(1, r);

    const auto result = runCli("score --home " + dir.path() + " --mode pretest --record 1");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    // Violence: two court points for one domestic arrest, raised to 46 by that arrest.
    // Stress Coping: (15 x 60) / 15 = 60, band 10 (55 < 60 <= 60).
    EXPECT_EQ(result.out, "1 3 3 0\n"
                          "2 2 2 0\n"
                          "3 0 0 0\n"
                          "4 0 0 0\n"
                          "5 2 46 1\n"
                          "6 60 10 0\n");
}

TEST(CliScore, PosttestWithItsPretestCarriesTheTruthfulnessScore)
{
    TempFolder dir;
    setUpHome(dir);
    ClientRecord pre = client("Doe, Jo", "222", "1");
    std::string preAnswers = pre.Responses.str();
    preAnswers[0] = '1';
    pre.Responses = preAnswers; // Truthfulness raw 1
    {
        olp::PretestDatabase db;
        db.open(dir.file("OLPPPCln.db"));
        // A row whose ID only begins with 222 comes first. The expected result uses pre's raw
        // score, so the lookup must match the whole ID and not the first row or a prefix.
        db.addRow(client("Other, Al", "222x", "1"));
        db.addRow(pre);
    }
    ClientRecord post = client("Doe, Jo", "222", "2");
    std::string postAnswers = post.Responses.str();
    for (int item = 1; item <= 10; ++item)
        postAnswers[item - 1] = '1'; // Truthfulness raw 10
    post.Responses = postAnswers;
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, post);

    const auto result = runCli("score --home " + dir.path() + " --mode posttest --record 1 --pretest-id 222");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "1 4 4 0"); // excess 9 over 1: limited to 1 + 3
    // The run also stores the pretest's Truthfulness raw score in the posttest record's
    // CarriedScore field, read back as "1 " with a trailing space.
    EXPECT_EQ(RecordFile(dir.file("OLPPOST.DAT")).readAll().at(0).CarriedScore.str(), "1 ");

    // Without the pretest the stored carried score holds.
    const auto alone = runCli("score --home " + dir.path() + " --mode posttest --record 1");
    // The result is the same limited 4, so the carried value read from the file takes the place of
    // the pretest that is not given.
    EXPECT_EQ(alone.out.substr(0, alone.out.find('\n')), "1 4 4 0");
}

TEST(CliScore, ErrorsExitNonZeroAndChangeNothing)
{
    TempFolder dir;
    setUpHome(dir);
    RecordFile(dir.file("OLPPOST.DAT")).writeRecord(1, client("Doe, Jo", "333", "2"));
    // The posttest file is captured before the runs so that each failing case can be checked for
    // leaving it untouched.
    const std::string before = dir.read("OLPPOST.DAT");
    // The table file's text is kept so that one case can write back only its first half.
    std::string b1 = dir.read("OLPPPB1.TXT");
    const struct
    {
        std::string args;
        std::string tableFile; // written before the run when not empty
        std::string message;
    } cases[] = {
        {"--record 2", "", "--record must be a record number from 1 to 1"},
        {"--record x", "", "--record must be"},
        {"--record 1 --pretest-id 999", "", "No pretest"},
        {"--record 1", b1.substr(0, b1.size() / 2), "OLPPPB1.TXT cannot be loaded"},
        {"--record 1", "1,2,three\r\n", "\"three\" is not a number at line 1, field 3"},
    };
    // A table file written by a case stays in place for every case after it, so the two cases that
    // write one come last.
    for (const auto& c : cases) {
        if (!c.tableFile.empty())
            dir.write("OLPPPB1.TXT", c.tableFile);
        const auto r = runCli("score --home " + dir.path() + " --mode posttest " + c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        // The message is matched as a substring, so the output needs only to contain the expected
        // phrase.
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << " -> " << r.out;
        EXPECT_EQ(dir.read("OLPPOST.DAT"), before) << c.args;
    }
}
