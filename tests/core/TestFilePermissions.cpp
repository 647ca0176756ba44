// Who may read what the program writes, and where it writes: new files follow the
// user's umask, a replaced file keeps its mode, and a link planted under a name the
// program writes is replaced or refused, never written through.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "SampleClients.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordFile.h"
#include "core/reports/ReportDriver.h"
#include "core/supervisor/DosImport.h"
#include "core/supervisor/ReportBatch.h"
#include "core/util/FileIO.h"

using namespace olp;
using namespace olp::test;
namespace fs = std::filesystem;

namespace {

mode_t modeOf(const std::string& path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_old;
};

// A program folder with three pretest clients, set up under the current umask.
std::unique_ptr<Session> sessionWithClients(const std::string& home)
{
    initialiseProgramFolder(home, sampleFolder());
    auto session = std::make_unique<Session>(home);
    session->deriveFolders();
    session->ensurePretestDatabase();
    session->codes.LoadCodeTables();
    const RecordFile file(session->paths.pretestFile);
    for (int n = 1; n <= 3; ++n)
        file.writeRecord(n, clientRecord({.name = "CLIENT " + std::to_string(n),
                                          .id = std::to_string(100 + n),
                                          .age = "30",
                                          .codes = "1111",
                                          .testDate = "01/02/2024",
                                          .tadmin = "1",
                                          .court = {"17", "1", "0", "0", "0", "0"},
                                          .responses = std::string(147, '2'),
                                          .nameDeleted = "0"}));
    session->loadRecordFile(Mode::Pretest);
    return session;
}

} // namespace

TEST(FilePermissions, NewFilesFollowTheUmask)
{
    for (const mode_t mask : {mode_t{077}, mode_t{007}}) {
        SCOPED_TRACE(mask);
        UmaskScope scope(mask);
        TempFolder dir;
        const std::string home = dir.file("home");
        auto session = sessionWithClients(home);
        session->openPretestDatabase();
        ProduceReport(*session, {});
        // What the program makes: exactly what the umask leaves.
        for (const char* name : {"olppp.ini", "OLPPRE.DAT", "OLPPPCln.db", "OLPPPCln.db.lock", "OrgOLPPPCln.db",
                                 "OLPPP32.db", "REPORT.PRN"})
            EXPECT_EQ(modeOf(home + "/" + name), 0666 & ~mask) << name;
        {
            ReportBatch batch(*session, {});
            batch.produce(1);
            EXPECT_EQ(modeOf(home + "/temp1"), 0666 & ~mask) << "the batch's copy";
        }
        // Nothing in the folder is open wider than the umask allows (sample files keep
        // their own narrower modes, as copies do).
        int files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(home)) {
            const mode_t allowed = entry.is_directory() ? 0777 & ~mask : 0666 & ~mask;
            EXPECT_EQ(modeOf(entry.path().string()) & ~allowed, 0u) << entry.path();
            ++files;
        }
        EXPECT_GE(files, 15);
    }
}

TEST(FilePermissions, AReplacedFileKeepsItsMode)
{
    UmaskScope scope(077);
    TempFolder dir;
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> replace;
    } writers[] = {
        {"saved", [](const std::string& path) { writeFileAtomically(path, "new"); }},
        {"report", [](const std::string& path) { replaceFile(path, "new"); }},
        {"copied",
         [&dir](const std::string& path) {
             dir.write("source", "new");
             copyFileAtomically(dir.file("source"), path);
         }},
    };
    for (const auto& w : writers) {
        const std::string path = dir.file(w.name);
        dir.write(w.name, "old");
        ::chmod(path.c_str(), 0640);
        w.replace(path);
        EXPECT_EQ(dir.read(w.name), "new") << w.name;
        EXPECT_EQ(modeOf(path), 0640u) << w.name;
    }
}

namespace {

// A file outside the program folder that a link in it points to.
struct LinkTarget
{
    explicit LinkTarget(const TempFolder& outside) : path(outside.file("precious"))
    {
        outside.write("precious", kContents);
        ::chmod(path.c_str(), 0666);
    }
    void plantAt(const std::string& link) const { fs::create_symlink(path, link); }
    // Empty when the target is as it was.
    std::string changes() const
    {
        const auto bytes = readFileBytes(path);
        if (bytes != std::optional<std::string>(kContents))
            return "the target's contents changed";
        if (modeOf(path) != 0666)
            return "the target's mode changed";
        return {};
    }

    static constexpr const char* kContents = "someone else's file\n";
    std::string path;
};

} // namespace

TEST(FilePermissions, LinksInTheProgramFolderAreNeverWrittenThrough)
{
    UmaskScope scope(022);
    TempFolder dir;
    const std::string home = dir.file("home");
    auto session = sessionWithClients(home);

    // The report file: replaced by a file of the program's own, with its own mode.
    {
        TempFolder outside;
        const LinkTarget target(outside);
        target.plantAt(session->paths.reportFile);
        ProduceReport(*session, {});
        EXPECT_EQ(target.changes(), "") << "REPORT.PRN";
        EXPECT_FALSE(fs::is_symlink(session->paths.reportFile));
        EXPECT_EQ(modeOf(session->paths.reportFile), 0644u);
    }
    // The batch's numbered copies.
    {
        TempFolder outside;
        const LinkTarget target(outside);
        target.plantAt(home + "/temp1");
        {
            ReportBatch batch(*session, {});
            batch.produce(2);
            EXPECT_FALSE(fs::is_symlink(home + "/temp1"));
        }
        EXPECT_EQ(target.changes(), "") << "temp1";
    }
    // The lock beside the pretest database: refused, the target untouched.
    {
        TempFolder outside;
        const LinkTarget target(outside);
        fs::remove(session->paths.pretestDatabase + ".lock");
        target.plantAt(session->paths.pretestDatabase + ".lock");
        try {
            session->openPretestDatabase();
            ADD_FAILURE() << "the database opened through a linked lock file";
        } catch (const Error& e) {
            EXPECT_NE(e.text().find("link"), std::string::npos) << e.text();
        }
        EXPECT_EQ(target.changes(), "") << "OLPPPCln.db.lock";
    }
    // The DOS converter's copy in the drive folder: replaced, the target neither
    // overwritten nor made a program.
    {
        TempFolder outside;
        const LinkTarget target(outside);
        ::chmod(target.path.c_str(), 0644);
        const std::string program = dir.file("program");
        const std::string drive = dir.file("drive");
        fs::create_directories(program);
        fs::create_directories(drive);
        dir.write(std::string("program/") + kDosConverter, "#!/bin/sh\nexit 0\n");
        ::chmod((program + "/" + kDosConverter).c_str(), 0755);
        target.plantAt(drive + "/" + kDosConverter);
        const auto result = runDosConversion(program, drive, std::chrono::seconds(20), {});
        EXPECT_EQ(result.outcome, ConversionOutcome::Converted) << result.message;
        EXPECT_EQ(readFileBytes(target.path), std::optional<std::string>(LinkTarget::kContents));
        EXPECT_EQ(modeOf(target.path), 0644u) << "the target was made a program";
        EXPECT_FALSE(fs::is_symlink(drive + "/" + kDosConverter));
        EXPECT_EQ(modeOf(drive + "/" + kDosConverter), 0755u);
    }
}
