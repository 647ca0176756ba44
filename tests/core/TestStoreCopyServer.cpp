// Moving ClientTable between this computer's file and the server, both ways.

#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "ServerHomes.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/Session.h"
#include "core/store/ServerClientStore.h"
#include "core/store/SqliteClientStore.h"

using namespace olp;
using olp::test::ServerDatabase;
using olp::test::TempFolder;

namespace {

// Builds a row with a full 147-character response string, the same length the TestSpec tests
// require.
ClientRecord client(const std::string& name, const std::string& id)
{
    ClientRecord r;
    r.Name = name;
    r.SSN = id;
    r.TAdmin = "1";
    r.Responses = std::string(147, '3');
    return r;
}

// SetUp prepares the server store, then writes a home folder that still uses its local file. It
// creates that file from the template, adds 250 rows and closes the session, so each test starts
// from a filled file and an empty server.
class StoreCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OLPPP_NEED_SERVER(server);
        ServerClientStore::setUp(server.settings(), {});
        ServerSettings s = server.settings();
        s.useServer = false; // the desk still uses its file, and is about to move
        olp::test::makeServerHome(dir.path(), s);
        PretestDatabase::createTemplate(dir.file("OrgOLPPPCln.db"));
        session = std::make_unique<Session>(dir.path());
        session->deriveFolders();
        session->ensurePretestDatabase();
        session->openPretestDatabase();
        // Rows 7, 14, 21 and so on take the second name, and odd-numbered rows take the edit mark
        // "E". Row 7 (index 6) is checked after the copy back.
        for (int i = 1; i <= 250; ++i)
            session->database.addRow(client(i % 7 ? "Client" : "Mu\xF1oz", std::to_string(i)), i % 2 ? "E" : " ");
        session->close();
    }

    // Opens a fresh reader on each call, so each count shows what the server holds at that moment.
    std::vector<PretestRow> serverRows()
    {
        PretestDatabase db;
        db.openServerForReading(server.settings());
        return db.rows();
    }

    ServerDatabase server;
    TempFolder dir;
    std::unique_ptr<Session> session;
};

} // namespace

TEST_F(StoreCopy, FileToServerAndBackKeepsEveryRowInOrder)
{
    std::vector<std::pair<int, int>> progress;
    // In these calls the first argument chooses the direction: false copies the file to the server
    // and true copies back. The second argument allows appending to a target that already holds
    // rows. The last progress report must be (250, 250).
    const auto result =
        session->copyStore(false, false, [&progress](int done, int total) { progress.emplace_back(done, total); });
    EXPECT_EQ(result.rows, 250);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(250, 250));

    PretestDatabase file;
    file.openForReading(session->paths.pretestDatabase);
    const auto original = file.rows();
    const auto copied = serverRows();
    ASSERT_EQ(copied.size(), original.size());
    // Comparing record and edit at each index checks the order of the rows as well as their count.
    for (std::size_t i = 0; i < copied.size(); ++i) {
        EXPECT_EQ(copied[i].record, original[i].record) << i;
        EXPECT_EQ(copied[i].edit, original[i].edit) << i;
    }
    file.close();

    // A target holding rows is refused, unless told to append.
    try {
        // The refused call must leave the server at 250 rows. The appending call then adds a
        // second copy of all 250, giving 500.
        session->copyStore(false, false);
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("already holds 250"), std::string::npos) << e.text();
    }
    EXPECT_EQ(serverRows().size(), 250u) << "nothing copied by the refused run";
    EXPECT_EQ(session->copyStore(false, true).rows, 250);
    EXPECT_EQ(serverRows().size(), 500u);

    // And back into a desk that has no file yet.
    std::filesystem::remove(session->paths.pretestDatabase);
    // The file was removed, so the copy back must create it. Index 499 is the last row of the
    // appended second copy, SSN 250. The new file's audit trail holds exactly one entry, for this
    // copy.
    EXPECT_EQ(session->copyStore(true, false).rows, 500);
    PretestDatabase back;
    back.open(session->paths.pretestDatabase);
    const auto rows = back.rows();
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows[6].record.Name.trimmed(), "Mu\xF1oz");
    EXPECT_EQ(rows[499].record.SSN.trimmed(), "250");
    const auto trail = back.audit();
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(trail[0].operation, "store copy");
}
