// Kills "olppp-cli init" at random moments and checks after each kill that the folder
// is usable: where set-up had finished (olppp.ini is there) the program starts on it as
// it is; where it had not, init runs again and finishes it. Usable means the pretest
// database and its template have ClientTable, the question bank reads, and every sample
// file is whole.
//
// OLPPP_KILLS (default 30), OLPPP_KILL_SECONDS (default 120) and OLPPP_KILL_SEED
// change the run.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <random>
#include <thread>

#include "CliRunner.h"
#include "KillSupport.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/records/PretestDatabase.h"
#include "core/scan/ScanLayout.h"
#include "core/testdef/QuestionBank.h"
#include "core/util/FileIO.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

namespace fs = std::filesystem;

std::string checkUsable(const std::string& home)
{
    try {
        Session session(home);
        session.deriveFolders();
        session.ensurePretestDatabase();
        session.openPretestDatabase();
        if (session.database.rowCount() != 0)
            return "the new pretest database has rows";
        session.loadRecordFile(Mode::Pretest);
        if (PretestDatabase::contentsOf(session.paths.pretestTemplate) != PretestDatabase::Contents::Ready)
            return "the template has no ClientTable";
        if (languageList(session.paths.questionBank).size() != 2 ||
            scan::readScanItems(session.paths.questionBank).size() != scan::ScanZones::kCount)
            return "the question bank is not whole";
    } catch (const Error& e) {
        return "the program cannot start on the folder: " + e.text();
    }
    const fs::path sample = sampleFolder();
    for (const auto& entry : fs::recursive_directory_iterator(sample)) {
        if (!entry.is_regular_file())
            continue;
        const std::string copy = (fs::path(home) / fs::relative(entry.path(), sample)).string();
        if (readFileBytes(copy) != readFileBytes(entry.path().string()))
            return copy + " is missing or not whole";
    }
    return {};
}

} // namespace

TEST(CrashSafeInit, RandomKillsDuringInitLeaveNoUnusableFolder)
{
    const long kills = crash::envNumber("OLPPP_KILLS", 30);
    const auto timeLimit = std::chrono::seconds(crash::envNumber("OLPPP_KILL_SECONDS", 120));
    std::mt19937_64 random(static_cast<std::uint64_t>(crash::envNumber("OLPPP_KILL_SEED", 20240613)));

    TempFolder dir;
    // How long one whole init takes here, so that kills spread over all of it.
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(test::runCli("init --no-recordings --home " + dir.file("timed")).exitCode, 0);
    const auto initMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before).count();

    const auto started = std::chrono::steady_clock::now();
    long done = 0;
    long setUpFinished = 0;
    for (; done < kills && std::chrono::steady_clock::now() - started < timeLimit; ++done) {
        const std::string home = dir.file("home" + std::to_string(done));
        crash::Child child =
            crash::startChild({OLPPP_CLI, "init", "--no-recordings", "--home", home}, dir.file("init.err"));
        ASSERT_GT(child.pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % static_cast<std::uint64_t>(initMicros + 1)));
        crash::killAndReap(child);

        if (fileExists(joinPath(home, "olppp.ini"))) {
            ++setUpFinished;
        } else {
            const auto again = test::runCli("init --no-recordings --home " + home);
            ASSERT_EQ(again.exitCode, 0) << "after kill " << done + 1 << ": " << again.out;
        }
        ASSERT_EQ(checkUsable(home), "") << "after kill " << done + 1;
        fs::remove_all(home);
    }
    std::cout << "kills: " << done << ", after set-up had finished: " << setUpFinished
              << ", unusable folders: 0 (one init takes " << initMicros / 1000 << " ms)\n";
    EXPECT_GE(done, std::min(kills, 15L)) << "too few kills in the time allowed";
}

TEST(CrashSafeInit, AHalfMadeFolderIsFinishedAndSaysWhatWasFound)
{
    TempFolder dir;
    // An empty template, as a set-up cut short or a careless copy leaves one.
    fs::create_directories(dir.path());
    dir.write("OrgOLPPPCln.db", "");
    auto result = test::runCli("init --no-recordings --home " + dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("OrgOLPPPCln.db: the one found had no table ClientTable"), std::string::npos)
        << result.out;
    EXPECT_EQ(checkUsable(dir.path()), "");

    // Set up, but the pretest database is there without tables.
    fs::remove(dir.file("OLPPPCln.db"));
    dir.write("OLPPPCln.db", "");
    result = test::runCli("init --no-recordings --home " + dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("which held no tables"), std::string::npos) << result.out;
    EXPECT_EQ(checkUsable(dir.path()), "");

    // A database with other tables may be someone's data: refused, kept as it was.
    fs::remove(dir.file("OLPPPCln.db"));
    {
        SQLite::Database other(dir.file("OLPPPCln.db"), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE Notes (Text TEXT)");
    }
    result = test::runCli("init --no-recordings --home " + dir.path());
    EXPECT_NE(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("has tables but no table ClientTable"), std::string::npos) << result.out;
    EXPECT_EQ(PretestDatabase::contentsOf(dir.file("OLPPPCln.db")), PretestDatabase::Contents::Other);
}
