/*
 * Covers ReportBatch, which produces reports for several clients in turn through the session. Each
 * produce writes REPORT.PRN for the chosen record and keeps a numbered copy (temp1, temp2 and so
 * on) in the order produced. restore puts a copy back as REPORT.PRN, and the copies and REPORT.PRN
 * are removed by removeCopies or when the batch is destroyed. The fixture writes three pretest
 * clients straight to the record file and loads them, and the tests cover success, a missing table
 * file, an unwritable copy and record numbers outside the list.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SampleClients.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/records/RecordFile.h"
#include "core/supervisor/ReportBatch.h"

using namespace olp;
using namespace olp::test;

namespace {

class ReportBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initialiseProgramFolder(home.path(), sampleFolder());
        session = std::make_unique<Session>(home.path());
        session->deriveFolders();
        session->codes.LoadCodeTables();
        // The records go through RecordFile before loadRecordFile so the session reads them as it
        // would a saved list.
        const RecordFile file(session->paths.pretestFile);
        for (int n = 1; n <= 3; ++n)
            file.writeRecord(n, clientRecord({.name = "CLIENT " + std::to_string(n),
                                              .id = std::to_string(100 + n),
                                              .age = std::to_string(20 + n),
                                              .codes = "1111",
                                              .testDate = "01/02/2024",
                                              .tadmin = "1",
                                              .court = {"17", "1", "0", "0", "0", "0"},
                                              .responses = std::string(147, n == 2 ? '1' : '2'),
                                              .nameDeleted = "0"}));
        session->loadRecordFile(Mode::Pretest);
    }

    std::string report() const { return home.read("REPORT.PRN"); }
    bool exists(const std::string& name) const { return std::filesystem::exists(home.file(name)); }

    TempFolder home;
    std::unique_ptr<Session> session;
};

} // namespace

TEST_F(ReportBatchTest, KeepsEachReportInItsNumberedCopyUntilTheEnd)
{
    std::vector<std::string> reports;
    {
        ReportBatch batch(*session, {});
        for (int record : {3, 1}) {
            batch.produce(record);
            // Producing a report makes that record current in the session.
            EXPECT_EQ(session->records.currentRecord(), record);
            reports.push_back(report());
        }
        ASSERT_EQ(batch.size(), 2);
        // Batch positions are 1-based and follow produce order, so position 1 holds record 3.
        EXPECT_EQ(batch.record(1), 3);
        EXPECT_EQ(home.read("temp1"), reports[0]);
        EXPECT_EQ(home.read("temp2"), reports[1]);
        EXPECT_NE(reports[0], reports[1]);
        EXPECT_NE(reports[0].find("CLIENT 3"), std::string::npos);

        // restore(1) puts position 1's report back over REPORT.PRN, which last held record 1's
        // report.
        batch.restore(1);
        EXPECT_EQ(report(), reports[0]);
    }
    // Confidential copies go when the run ends.
    EXPECT_FALSE(exists("temp1"));
    EXPECT_FALSE(exists("temp2"));
    EXPECT_FALSE(exists("REPORT.PRN"));
}

TEST_F(ReportBatchTest, TableMissingBetweenClientsNamesClientAndFile)
{
    ReportBatch batch(*session, {});
    batch.produce(1);
    // OLPPP.TXT is removed after the first report, so the second cannot load it.
    std::filesystem::remove(home.file("OLPPP.TXT"));
    try {
        batch.produce(2);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("client 2 (CLIENT 2)"), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("OLPPP.TXT"), std::string::npos) << e.text();
    }
    // The failed client adds no copy and leaves no REPORT.PRN, while the first copy stays until
    // removeCopies.
    EXPECT_EQ(batch.size(), 1);
    EXPECT_FALSE(exists("temp2"));
    EXPECT_FALSE(exists("REPORT.PRN"));
    batch.removeCopies();
    EXPECT_FALSE(exists("temp1"));
}

TEST_F(ReportBatchTest, CopyThatCannotBeWrittenNamesClientAndFile)
{
    // A copy that cannot be written, as on a full disk: its name is taken by a folder.
    std::filesystem::create_directories(home.file("temp2") + "/inside");
    {
        ReportBatch batch(*session, {});
        batch.produce(1);
        try {
            batch.produce(2);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(e.text().find("client 2 (CLIENT 2)"), std::string::npos) << e.text();
            EXPECT_NE(e.text().find("temp2"), std::string::npos) << e.text();
        }
        EXPECT_EQ(batch.size(), 1);
    }
    // The copies the batch wrote are removed, but the folder it could not write over is left as
    // found.
    EXPECT_FALSE(exists("temp1"));
    EXPECT_FALSE(exists("REPORT.PRN"));
    EXPECT_TRUE(exists("temp2/inside"));
}

TEST_F(ReportBatchTest, ClientOutsideTheListIsRefused)
{
    ReportBatch batch(*session, {});
    EXPECT_THROW(batch.produce(4), Error);
    // Only record numbers 1 to 3, the ones loaded, are accepted.
    EXPECT_THROW(batch.produce(0), Error);
    EXPECT_EQ(batch.size(), 0);
}
