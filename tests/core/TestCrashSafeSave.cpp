// Kills a loop of saves at random moments and checks, after each kill and a restart,
// what a user relies on: whole records only, no save lost that had completed, the
// record file and ClientTable in agreement, no temporary file left behind.
//
// OLPPP_KILLS (default 300), OLPPP_KILL_SECONDS (default 240) and OLPPP_KILL_SEED
// change the run; the number of kills is reached unless the time runs out first.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "KillSupport.h"
#include "SaveLoopRecords.h"
#include "ServerFixture.h"
#include "ServerHomes.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/Session.h"
#include "core/records/PretestDatabase.h"
#include "core/store/ServerClientStore.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

void makeProgramFolder(const std::string& home)
{
    Settings settings(home + "/olppp.ini");
    for (const char* key : {"FilePath", "NetPath", "SndPath"})
        settings.write("Path", key, home);
    PretestDatabase::createTemplate(home + "/OrgOLPPPCln.db");
    std::filesystem::copy_file(home + "/OrgOLPPPCln.db", home + "/OLPPPCln.db");
}

crash::Child startSaveLoop(const std::string& home, std::uint64_t seed)
{
    return crash::startChild({OLPPP_SAVE_LOOP, home, std::to_string(seed)}, home + "/saveloop.err");
}

// Files beside the stores that the program itself does not keep. The database engine's
// own journal is the engine's: one that a kill interrupted is undone (or, never having
// been completed, ignored) when the database is next read, and reused by its next write.
std::vector<std::string> leftovers(const std::string& home)
{
    static const std::set<std::string> kept = {"olppp.ini",      "OLPPPCln.db",         "OLPPPCln.db.lock",
                                               "OrgOLPPPCln.db", "OLPPRE.DAT",          "completed.log",
                                               "saveloop.err",   "OLPPPCln.db-journal", "OLPPP-desk.lock"};
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(home))
        if (!kept.count(entry.path().filename().string()))
            found.push_back(entry.path().filename().string());
    return found;
}

// Starts on the folder as the program does, then checks it; empty when all is well.
std::string restartAndCheck(const std::string& home)
{
    Session session(home);
    session.deriveFolders();
    session.loadRecordFile(Mode::Pretest);
    session.openPretestDatabase();

    const auto extra = leftovers(home);
    if (!extra.empty())
        return "left behind after the restart: " + extra.front();
    // No file at all when the first save was killed.
    const auto size = std::filesystem::exists(session.paths.pretestFile)
                          ? std::filesystem::file_size(session.paths.pretestFile)
                          : std::uintmax_t{0};
    if (size % kRecordLength != 0)
        return "the record file holds " + std::to_string(size) + " bytes, not whole records";

    const RecordStore& store = session.records;
    for (int n = 1; n <= store.recordCount(); ++n)
        if (!crash::generationOf(n, store.entry(n)))
            return "record " + std::to_string(n) + " is not a whole record: " + store.entry(n).toBytes();
    for (const auto& [n, generation] : crash::completedSaves(home + "/completed.log")) {
        if (n > store.recordCount())
            return "client " + std::to_string(n) + " was saved but is gone";
        if (*crash::generationOf(n, store.entry(n)) < generation)
            return "client " + std::to_string(n) + " lost the save of generation " + std::to_string(generation);
    }

    const auto rows = session.database.rows();
    if (static_cast<int>(rows.size()) != store.recordCount())
        return "ClientTable has " + std::to_string(rows.size()) + " rows for " + std::to_string(store.recordCount()) +
               " records";
    for (int n = 1; n <= store.recordCount(); ++n) {
        const ClientRecord& file = store.entry(n);
        const ClientRecord& row = rows[static_cast<std::size_t>(n - 1)].record;
        for (int c = 0; c < kRecordColumnCount; ++c)
            if (recordColumns()[c].get(file) != recordColumns()[c].get(row))
                return "record " + std::to_string(n) + " and its ClientTable row differ in " + recordColumns()[c].name;
    }
    return {};
}

} // namespace

namespace {

void killAndRestart(const TempFolder& dir)
{
    const long kills = crash::envNumber("OLPPP_KILLS", 300);
    const auto timeLimit = std::chrono::seconds(crash::envNumber("OLPPP_KILL_SECONDS", 240));
    std::mt19937_64 random(static_cast<std::uint64_t>(crash::envNumber("OLPPP_KILL_SEED", 20240611)));

    const auto started = std::chrono::steady_clock::now();
    long done = 0;
    long pendingAtKill = 0;   // an intent file was there: killed inside a save
    long temporaryAtKill = 0; // a temporary file was there
    long savesCompleted = 0;
    for (; done < kills && std::chrono::steady_clock::now() - started < timeLimit; ++done) {
        crash::Child child = startSaveLoop(dir.path(), random());
        ASSERT_GT(child.pid, 0);
        // Now and then the kill lands while the loop is still starting and settling.
        if (random() % 10 != 0) {
            ASSERT_TRUE(crash::waitForLine(child.output, "ready", 20000))
                << "the save loop did not start: " << dir.read("saveloop.err");
        }
        // Up to a few saves long, so that kills land at every step of a save and between saves.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 200000));
        ASSERT_TRUE(crash::killAndReap(child)) << "the save loop ended by itself: " << dir.read("saveloop.err");

        for (const auto& name : leftovers(dir.path())) {
            pendingAtKill += name == ".OLPPRE.DAT.intent";
            temporaryAtKill += name != ".OLPPRE.DAT.intent";
        }
        const std::string problem = restartAndCheck(dir.path());
        if (!problem.empty() && std::getenv("OLPPP_KILL_KEEP"))
            std::filesystem::copy(dir.path(), std::getenv("OLPPP_KILL_KEEP"));
        ASSERT_EQ(problem, "") << "after kill " << done + 1;
    }
    const std::string log = dir.read("completed.log");
    savesCompleted = static_cast<long>(std::count(log.begin(), log.end(), '\n'));
    std::cout << "kills: " << done << ", inside a save: " << pendingAtKill
              << ", with a temporary file: " << temporaryAtKill << ", saves completed: " << savesCompleted
              << ", disagreements: 0, temporary files left after restart: 0\n";
    EXPECT_GE(done, std::min(kills, 50L)) << "too few kills in the time allowed";
    if (done >= 100) {
        EXPECT_GT(pendingAtKill, 0) << "no kill landed inside a save";
    }
}

} // namespace

TEST(CrashSafeSave, RandomKillsLeaveWholeRecordsInAgreementAndNoTemporaryFile)
{
    TempFolder dir;
    makeProgramFolder(dir.path());
    killAndRestart(dir);
}

// The same against a database server: the save mark lives there, keyed by desk.
TEST(CrashSafeSave, RandomKillsAgainstTheServerLeaveBothStoresInAgreement)
{
    olp::test::ServerDatabase server;
    OLPPP_NEED_SERVER(server);
    ServerClientStore::setUp(server.settings(), {});
    TempFolder dir;
    olp::test::makeServerHome(dir.path(), server.settings("postgres", "kill test desk"));
    killAndRestart(dir);
}
