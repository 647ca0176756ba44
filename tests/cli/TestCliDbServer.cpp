// olppp-cli db setup, db copy and audit against the test server.

#include <gtest/gtest.h>

#include "CliRunner.h"
#include "ServerFixture.h"
#include "ServerHomes.h"
#include "TempFolder.h"
#include "core/app/Session.h"

using namespace olp;
using olp::test::runCli;
using olp::test::ServerDatabase;
using olp::test::TempFolder;

namespace {

// Each test starts from a program folder whose settings name the test server but keep useServer
// false. Until a test switches the store, the record file and its database hold pretests with IDs
// 11, 22 and 33.
class CliDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OLPPP_NEED_SERVER(server);
        ASSERT_EQ(runCli("init --home " + dir.path() + " --no-recordings").exitCode, 0);
        // The desk name given here is what the audit output is later checked for.
        ServerSettings s = server.settings("postgres", "front desk");
        s.useServer = false;
        s.write(Settings(dir.file("olppp.ini")));
        Session session(dir.path());
        // The steps run in this order: folders derived, database made and opened, then the pretest
        // record file loaded, all before any record is added.
        session.deriveFolders();
        session.ensurePretestDatabase();
        session.openPretestDatabase();
        session.loadRecordFile(Mode::Pretest);
        for (const char* id : {"11", "22", "33"}) {
            RecordStore& store = session.records;
            // Each new record takes the number after the current count, giving 1, 2 and 3, and is
            // then saved and committed under that number.
            const int n = store.recordCount() + 1;
            store.setCurrentRecord(n);
            store.current().Name = std::string("CLIENT ") + id;
            store.current().SSN = id;
            store.current().TAdmin = "1";
            store.SaveClientRecord(n);
            store.CommitNewRecord();
        }
    }

    ServerDatabase server;
    TempFolder dir;
};

} // namespace

TEST_F(CliDb, SetUpCopyAndReadTheHistory)
{
    const std::string home = " --home " + dir.path();
    auto r = runCli("db setup" + home);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Setting up a second time must also succeed.
    EXPECT_EQ(runCli("db setup" + home).exitCode, 0) << "setting up again changes nothing";

    r = runCli("db copy" + home + " --from file --to server");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("Copied 3 pretests"), std::string::npos) << r.out;
    // A second copy into the filled server is refused and names the 3 rows it holds. --append
    // allows the copy, and a copy from file to file is refused.
    r = runCli("db copy" + home + " --from file --to server");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("already holds 3"), std::string::npos) << r.out;
    EXPECT_EQ(runCli("db copy" + home + " --from file --to server --append").exitCode, 0);
    EXPECT_NE(runCli("db copy" + home + " --from file --to file").exitCode, 0);

    // The file's own history: three saves.
    r = runCli("audit" + home + " --id 22");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("front desk"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("add pretest  record 2  ID 22"), std::string::npos) << r.out;
    // Only the save of ID 22 is listed, so the output is a single line.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;

    // Switched to the server: its history holds the two copies.
    Settings(dir.file("olppp.ini")).write("Server", "Store", "server");
    r = runCli("audit" + home + " --csv");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.rfind("when_utc,desk,user,operation,record,id,details\r\n", 0), 0u) << r.out;
    // Header plus two rows, with CR LF line ends, gives three newlines.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
    EXPECT_NE(r.out.find(",store copy,,,3 pretests copied from the file "), std::string::npos) << r.out;

    // 13/12/2026 is not in YYYY-MM-DD form, and the message names that form.
    r = runCli("audit" + home + " --since 13/12/2026");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("YYYY-MM-DD"), std::string::npos) << r.out;
}

TEST_F(CliDb, SetUpRefusesADatabaseOfAnotherProgram)
{
    // The assertion treats an empty return from exec as success. A table unrelated to the program
    // must make setup refuse.
    ASSERT_EQ(server.exec("CREATE TABLE payroll (id int)"), "");
    const auto r = runCli("db setup --home " + dir.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("other tables"), std::string::npos) << r.out;
}
