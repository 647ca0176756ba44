// Two desks, each with its own program folder, sharing one pretest database on the
// server: both save at once, and each finds the other's pretests.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServerFixture.h"
#include "ServerHomes.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/Session.h"
#include "core/store/ServerClientStore.h"
#include "core/store/ServerConnection.h"

using namespace olp;
using olp::test::ServerDatabase;
using olp::test::TempFolder;

namespace {

struct Desk
{
    pid_t pid = -1;
    FILE* input = nullptr;
};

// Starts a desk and waits for it to be ready; its own login's password comes from
// the password file the environment names.
Desk startDesk(const std::string& home, int count, const std::string& prefix, const std::string& out)
{
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        const std::string countText = std::to_string(count);
        ::execl(OLPPP_DESK_SAVES, OLPPP_DESK_SAVES, home.c_str(), countText.c_str(), prefix.c_str(), out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    char line[64] = {};
    FILE* output = ::fdopen(fromChild[0], "r");
    const bool ready = std::fgets(line, sizeof line, output) && std::string(line) == "ready\n";
    std::fclose(output);
    if (!ready)
        return {pid, nullptr};
    return {pid, ::fdopen(toChild[1], "w")};
}

int finish(Desk& desk)
{
    int status = 0;
    ::waitpid(desk.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TwoDesks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OLPPP_NEED_SERVER(server);
        // The desks log in as a role of their own, with the rights a desk needs only.
        ASSERT_EQ(server.exec("DO $$BEGIN CREATE ROLE olppp_desk LOGIN PASSWORD 'desk words'; "
                              "EXCEPTION WHEN duplicate_object THEN NULL; END$$"),
                  "");
        ServerClientStore::setUp(server.settings(), "olppp_desk");
        const std::string passFile = dir.file("pgpass");
        dir.write("pgpass", "*:*:" + server.name() + ":olppp_desk:desk words\n");
        ::chmod(passFile.c_str(), 0600);
        ::setenv("PGPASSFILE", passFile.c_str(), 1);
        olp::test::makeServerHome(dir.file("deskA"), server.settings("olppp_desk", ""));
        olp::test::makeServerHome(dir.file("deskB"), server.settings("olppp_desk", ""));
    }
    void TearDown() override { ::unsetenv("PGPASSFILE"); }

    ServerDatabase server;
    TempFolder dir;
};

} // namespace

TEST_F(TwoDesks, SaveAtOnceAndFindEachOthersPretests)
{
    constexpr int kEach = 60; // more than one record file holds
    Desk a = startDesk(dir.file("deskA"), kEach, "A", dir.file("a.log"));
    Desk b = startDesk(dir.file("deskB"), kEach, "B", dir.file("b.log"));
    ASSERT_TRUE(a.input && b.input) << "a desk did not start";
    std::fputs("go\n", a.input);
    std::fputs("go\n", b.input);
    std::fclose(a.input);
    std::fclose(b.input);
    ASSERT_EQ(finish(a), 0);
    ASSERT_EQ(finish(b), 0);

    Session atA(dir.file("deskA"));
    atA.deriveFolders();
    atA.openPretestDatabase();
    Session atB(dir.file("deskB"));
    atB.deriveFolders();
    atB.openPretestDatabase();
    EXPECT_NE(atA.database.desk(), atB.database.desk()) << "each desk has a name of its own by default";

    // Nothing lost, nothing twice, and each desk's pretests in the order it saved them.
    const auto rows = atA.database.rows();
    ASSERT_EQ(rows.size(), 2u * kEach);
    int nextA = 1;
    int nextB = 1;
    for (const auto& row : rows) {
        const std::string id = row.record.SSN.trimmed();
        if (id[0] == 'A')
            EXPECT_EQ(id, "A" + std::to_string(nextA++));
        else
            EXPECT_EQ(id, "B" + std::to_string(nextB++));
    }
    EXPECT_EQ(nextA, kEach + 1);
    EXPECT_EQ(nextB, kEach + 1);

    // The posttest at one desk finds the pretest taken at the other.
    const auto fromA = atB.database.findFirstBySSN("A17");
    ASSERT_TRUE(fromA.has_value());
    EXPECT_EQ(fromA->record.Name.trimmed(), "Client A17");
    const auto fromB = atA.database.findFirstBySSN("B60");
    ASSERT_TRUE(fromB.has_value());
    EXPECT_EQ(fromB->record.Name.trimmed(), "Client B60");

    // The history says who did what.
    const auto trail = atA.database.audit();
    ASSERT_EQ(trail.size(), 2u * kEach);
    int byA = 0;
    for (const auto& entry : trail) {
        EXPECT_EQ(entry.operation, "add pretest");
        byA += entry.desk == atA.database.desk();
    }
    EXPECT_EQ(byA, kEach);
    EXPECT_EQ(atB.database.audit({"B3", ""}).front().desk, atB.database.desk());
}

TEST_F(TwoDesks, SecondCopyOnTheSameRecordFolderIsRefused)
{
    Session first(dir.file("deskA"));
    first.deriveFolders();
    first.openPretestDatabase();
    Session second(dir.file("deskA"));
    second.deriveFolders();
    try {
        second.openPretestDatabase();
        FAIL() << "the record folder is in use by the first copy";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 3051) << e.text();
    }
    // Another folder is another desk, and welcome.
    Session other(dir.file("deskB"));
    other.deriveFolders();
    EXPECT_NO_THROW(other.openPretestDatabase());
}

TEST_F(TwoDesks, DeskRoleMayAddToTheTrailButNeverChangeIt)
{
    Session desk(dir.file("deskA"));
    desk.deriveFolders();
    desk.openPretestDatabase();
    desk.database.appendAudit("add pretest", 1, "9", "");
    // As the desk's own login, outside the program.
    ServerSettings s = server.settings("olppp_desk");
    ServerConnection connection(s, "desk words");
    EXPECT_THROW(connection.exec("UPDATE \"AuditTrail\" SET \"Details\" = 'x'"), Error);
    EXPECT_THROW(connection.exec("DELETE FROM \"AuditTrail\""), Error);
    EXPECT_THROW(connection.exec("TRUNCATE \"AuditTrail\""), Error);
    EXPECT_NO_THROW(connection.exec("SELECT count(*) FROM \"AuditTrail\""));
    EXPECT_EQ(desk.database.audit().size(), 1u);
}
