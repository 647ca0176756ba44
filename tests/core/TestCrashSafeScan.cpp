// Kills a loop of sheet readings at random moments, as a crash or a power cut would end a
// scan, and checks after each kill and a restart that the program folder still works:
// the question bank opens for every use, the scan images are whole or absent, no
// temporary file stays, and the sheet still reads the same.
//
// OLPPP_KILLS (default 30), OLPPP_KILL_SECONDS (default 120) and OLPPP_KILL_SEED
// change the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "KillSupport.h"
#include "SheetFiller.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/testdef/QuestionBank.h"

using namespace olp;
using olp::test::TempFolder;

namespace {

// Any file in home whose name is not in expected counts as left behind, for example a scan image's
// temporary file.
std::vector<std::string> leftovers(const std::string& home, const std::set<std::string>& expected)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(home))
        if (!expected.count(entry.path().filename().string()))
            found.push_back(entry.path().filename().string());
    return found;
}

// A scan image the way writeBmp leaves it: the size its header gives, the page's size.
std::string checkBmp(const std::string& path, int width, int height)
{
    // A missing image passes, because a kill before the first write leaves none.
    if (!std::filesystem::exists(path))
        return {};
    const auto bytes = readFileBytes(path).value_or("");
    // Reads a little-endian 32-bit header value at the given byte offset.
    auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(
            static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
            static_cast<unsigned char>(bytes[at + 2]) << 16 | static_cast<unsigned char>(bytes[at + 3]) << 24);
    };
    // A whole BMP has at least the 14-byte file header and the 40-byte info header, starts with
    // "BM", and has a size field at offset 2 equal to the file's size, which a partly written file
    // fails. Offsets 18 and 22 hold the width and height.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || word(2) != bytes.size())
        return path + " is not whole (" + std::to_string(bytes.size()) + " bytes)";
    if (static_cast<int>(word(18)) != width || static_cast<int>(word(22)) != height)
        return path + " is not the scanned page";
    return {};
}

std::string restartAndCheck(const std::string& home, const std::string& image, const std::string& expected,
                            const std::set<std::string>& files)
{
    // Repeats the program's start-up on the folder, which may create the pretest database and its
    // lock again; both names were added to the expected files beforehand.
    Session session(home);
    session.deriveFolders();
    session.ensurePretestDatabase();
    session.openPretestDatabase();
    session.close();

    const auto extra = leftovers(home, files);
    if (!extra.empty())
        return "left behind after the restart: " + extra.front();
    const std::string bank = session.paths.questionBank;
    try {
        // The question bank is checked once for each use: its two languages, 147 answer forms for
        // grid entry, 147 items for the on-screen test, and the scan items.
        if (languageList(bank) != std::vector<std::string>{"English", "Spanish"})
            return "the question bank lost a language";
        if (readAnswerForms(bank).size() != 147u)
            return "grid entry cannot read the answer forms";
        if (ItemCursor(bank, "Spanish").rowCount() != 147)
            return "the on-screen test cannot read its items";
        auto items = scan::readScanItems(bank);
        // The sheet image is loaded again from outside home, and both scan images in home must
        // match its width and height.
        const scan::RgbImage page = sheet::loadSheetImage(image);
        for (const auto& problem : {checkBmp(joinPath(home, scan::kRawScanFile), page.width, page.height),
                                    checkBmp(joinPath(home, scan::kPreparedScanFile), page.width, page.height)})
            if (!problem.empty())
                return problem;
        // A fresh reading after the restart must equal, character for character, the reading taken
        // before any kill.
        const auto reading = scan::readSheet(scan::PrepareImage(page), items);
        if (reading.ID + reading.Age + reading.Responses != expected)
            return "the sheet reads differently after the restart";
    } catch (const Error& e) {
        return "the folder cannot scan after the restart: " + e.text();
    }
    return {};
}

} // namespace

TEST(CrashSafeScan, RandomKillsDuringScansLeaveTheFolderUsable)
{
    const long kills = crash::envNumber("OLPPP_KILLS", 30);
    const auto timeLimit = std::chrono::seconds(crash::envNumber("OLPPP_KILL_SECONDS", 120));
    std::mt19937_64 random(static_cast<std::uint64_t>(crash::envNumber("OLPPP_KILL_SEED", 20240612)));

    // The sheet image and the loop's error file go in a second folder so they never appear in
    // home's listing.
    TempFolder dir;
    TempFolder images;
    const std::string home = dir.file("home");
    // The expected names are everything initialisation made, plus the database, its lock and the
    // two scan images that a scan or restart may create.
    ASSERT_TRUE(initialiseProgramFolder(home, sampleFolder()));
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(home))
        files.insert(entry.path().filename().string());
    for (const char* name : {"OLPPPCln.db", "OLPPPCln.db.lock", scan::kRawScanFile, scan::kPreparedScanFile})
        files.insert(name);

    test::ensureGuiApplication();
    // Fixed seed 7, so every run fills and degrades the same sheet.
    std::mt19937 rng(7);
    auto items = scan::readScanItems(joinPath(home, QuestionBank::kFileName));
    const test::SheetValues values = test::randomValues(rng);
    const std::string image = images.file("sheet.png");
    ASSERT_TRUE(test::fillSheet(items, values.marks(), test::realisticDegradation(rng), 7, test::sheetCodes())
                    .save(QString::fromStdString(image)));
    const auto first = scan::readSheet(scan::PrepareImage(sheet::loadSheetImage(image)), items);
    const std::string expected = first.ID + first.Age + first.Responses;

    const auto started = std::chrono::steady_clock::now();
    long done = 0;
    long duringWrite = 0; // a scan image's temporary file was there at the kill
    for (; done < kills && std::chrono::steady_clock::now() - started < timeLimit; ++done) {
        crash::Child child = crash::startChild({OLPPP_SCAN_LOOP, home, image}, images.file("scanloop.err"));
        ASSERT_GT(child.pid, 0);
        // One start in eight is killed without waiting for "ready", so some kills land during
        // start-up.
        if (random() % 8 != 0) {
            ASSERT_TRUE(crash::waitForLine(child.output, "ready", 30000))
                << "the scan loop did not start: " << images.read("scanloop.err");
        }
        // Up to a few readings long, so that kills land at every step of one.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 400000));
        ASSERT_TRUE(crash::killAndReap(child)) << "the scan loop ended by itself: " << images.read("scanloop.err");
        // Temporary files starting with ".raw.bmp." or ".scan.bmp." show that the kill landed
        // during an image write; rfind at 0 tests the prefix.
        for (const auto& name : leftovers(home, files))
            duringWrite += name.rfind(".raw.bmp.", 0) == 0 || name.rfind(".scan.bmp.", 0) == 0;

        // home is never reset, so each restart works on whatever the earlier kills left.
        const std::string problem = restartAndCheck(home, image, expected, files);
        ASSERT_EQ(problem, "") << "after kill " << done + 1;
    }
    std::cout << "kills: " << done << ", inside an image write: " << duringWrite << ", unusable folders: 0\n";
    // At least 15 kills, or all requested if fewer, must fit within the time limit.
    EXPECT_GE(done, std::min(kills, 15L)) << "too few kills in the time allowed";
}
