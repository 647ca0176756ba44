/*
 * Packs the build tree into a Debian package with cpack and unpacks it into a temporary root with
 * dpkg-deb -x. The tests then check the package's fields and files and run the installed programs
 * in a new user's environment. Every external command goes through shell(), which merges standard
 * output and error and returns the exit status. SetUp skips the tests when the packaging tools are
 * absent, and each test gets its own package and root. The second test compares a report with the
 * build tree's olppp-cli and launches the GUI offscreen until it writes a ready file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "SampleClients.h"
#include "TempFolder.h"
#include "Version.h"
#include "core/records/RecordFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using olp::test::TempFolder;

// exitCode is -1 when the shell did not exit normally, for example when a signal ended it.
struct ShellResult
{
    int exitCode;
    std::string out;
};

// Runs a shell command line, standard output and standard error together.
ShellResult shell(const std::string& command)
{
    // Standard error is appended onto the pipe. Reading stops when fread returns 0 at end of
    // output.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// "command -v" exits with 0 only when the program is found on PATH.
bool have(const std::string& program)
{
    return shell("command -v " + program).exitCode == 0;
}

// Wraps text in single quotes and turns each ' into '\'' (close, escaped quote, reopen). For
// example it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Every file under `root` (relative paths), to see that nothing was added or removed.
std::set<std::string> filesUnder(const fs::path& root)
{
    // Folders are listed as well as files, so a set comparison catches anything added or removed.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        files.insert(fs::relative(entry.path(), root).string());
    return files;
}

// The package made from this build tree, unpacked into a throw-away root as dpkg would
// install it, then used as a new user would: the command line, a report and the program.
class InstalledPackage : public ::testing::Test
{
protected:
    // When a tool is missing, GTEST_SKIP skips the test rather than failing it. The .deb is found
    // by extension in the cpack output folder and then extracted, with no maintainer scripts run.
    void SetUp() override
    {
        for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps"})
            if (!have(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it), so no package is made";
        const ShellResult pack =
            shell("cd " + shellQuoted(OLPPP_BUILD_DIR) + " && cpack -G DEB -B " + shellQuoted(dir.file("out")));
        ASSERT_EQ(pack.exitCode, 0) << pack.out;
        for (const auto& entry : fs::directory_iterator(dir.file("out")))
            if (entry.path().extension() == ".deb")
                deb = entry.path().string();
        ASSERT_FALSE(deb.empty()) << pack.out;
        const ShellResult unpack = shell("dpkg-deb -x " + shellQuoted(deb) + " " + shellQuoted(root()));
        ASSERT_EQ(unpack.exitCode, 0) << unpack.out;
    }

    std::string root() const { return dir.file("root"); }
    // The path must be absolute, as in "/usr/bin/olppp", because it is appended to the root.
    std::string installed(const std::string& path) const { return root() + path; }
    // A new user's environment: nothing of the build tree, no agency settings.
    std::string asNewUser() const
    {
        // env -u removes the two variables so nothing points at the build tree. OLPPP_SETTINGS
        // names a file in the temporary folder that nothing here creates. The trailing space lets
        // a command follow directly.
        return "env -u OLPPP_HOME -u OLPPP_SAMPLE_DIR OLPPP_SETTINGS=" + shellQuoted(dir.file("no-agency.ini")) +
               " HOME=" + shellQuoted(dir.file("user")) + " ";
    }

    TempFolder dir;
    std::string deb;
};

TEST_F(InstalledPackage, HoldsWhatADesktopInstallNeedsWithComputedDependencies)
{
    // rfind with position 0 is a starts-with test: the file name must begin "olppp_<version>_".
    EXPECT_EQ(fs::path(deb).filename().string().rfind(std::string("olppp_") + OLPPP_VERSION + "_", 0), 0u) << deb;
    EXPECT_EQ(shell("dpkg-deb -f " + shellQuoted(deb) + " Version").out, std::string(OLPPP_VERSION) + "\n");
    const std::string depends = shell("dpkg-deb -f " + shellQuoted(deb) + " Depends").out;
    for (const char* package : {"espeak-ng", "fonts-liberation2", "qt6-qpa-plugins", "libqt6widgets6", "libc6"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
    for (const char* path :
         {"/usr/bin/olppp", "/usr/bin/olppp-cli", "/usr/share/applications/olppp.desktop",
          "/usr/share/icons/hicolor/scalable/apps/olppp.svg", "/usr/share/icons/hicolor/48x48/apps/olppp.png",
          "/usr/share/icons/hicolor/256x256/apps/olppp.png", "/usr/share/metainfo/org.olppp.OLPPrePost.metainfo.xml",
          "/usr/share/man/man1/olppp.1.gz", "/usr/share/man/man1/olppp-cli.1.gz", "/usr/share/doc/olppp/copyright",
          "/usr/share/doc/olppp/examples/olppp.ini", "/usr/share/bash-completion/completions/olppp-cli",
          "/usr/share/olppp/sample/OLPPP32.db", "/usr/share/olppp/sample/OrgOLPPPCln.db",
          "/usr/share/olppp/sample/OLPPPB1.TXT"})
        EXPECT_TRUE(fs::exists(installed(path))) << path;

    // Each validator runs only if it is installed, so a missing tool neither fails nor skips the
    // test.
    if (have("desktop-file-validate")) {
        const ShellResult desktop =
            shell("desktop-file-validate " + shellQuoted(installed("/usr/share/applications/olppp.desktop")));
        EXPECT_EQ(desktop.exitCode, 0) << desktop.out;
    }
    if (have("appstreamcli")) {
        const ShellResult metainfo =
            shell("appstreamcli validate --no-net " +
                  shellQuoted(installed("/usr/share/metainfo/org.olppp.OLPPrePost.metainfo.xml")));
        EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out;
    }
    if (have("man")) {
        for (const char* page : {"olppp", "olppp-cli"}) {
            const ShellResult man = shell("MANWIDTH=80 man --warnings -l " +
                                          shellQuoted(installed("/usr/share/man/man1/" + std::string(page) + ".1.gz")) +
                                          " 2>&1 >/dev/null");
            EXPECT_EQ(man.out, "") << page << ": the page has troff warnings";
            const ShellResult text = shell(
                "MANWIDTH=80 man -l " + shellQuoted(installed("/usr/share/man/man1/" + std::string(page) + ".1.gz")));
            EXPECT_NE(text.out.find("SYNOPSIS"), std::string::npos) << text.out;
            EXPECT_NE(text.out.find("--home"), std::string::npos) << text.out;
        }
    }
    if (have("lintian")) {
        // The exit status and the absence of "E: " lines are both checked.
        const ShellResult lint = shell("lintian --fail-on error " + shellQuoted(deb));
        EXPECT_EQ(lint.exitCode, 0) << lint.out;
        EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;
    }
}

TEST_F(InstalledPackage, ANewUserSetsUpAFolderGetsAReportAndReachesTheMainMenu)
{
    const std::string cli = installed("/usr/bin/olppp-cli");
    const ShellResult version = shell(asNewUser() + shellQuoted(cli) + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("olppp-cli ") + OLPPP_VERSION + "\n");
    // Snapshot of the installed tree, compared at the end to show that running the programs wrote
    // nothing under /usr.
    const std::set<std::string> shipped = filesUnder(installed("/usr"));

    // The installed copy sets the folder up from its own sample set.
    const std::string home = dir.file("home");
    const ShellResult init =
        shell(asNewUser() + shellQuoted(cli) + " init --no-recordings --home " + shellQuoted(home));
    ASSERT_EQ(init.exitCode, 0) << init.out;
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The folder's database must be a byte-for-byte copy of the one the package ships.
    EXPECT_EQ(bytes(home + "/OLPPP32.db"), bytes(installed("/usr/share/olppp/sample/OLPPP32.db")));

    // One report, byte for byte what the build tree's olppp-cli writes.
    olp::RecordFile(home + "/OLPPRE.DAT")
        .writeRecord(1, olp::test::clientRecord({.name = "Doe, Jane",
                                                 .id = "555",
                                                 .age = "41",
                                                 .codes = "2171",
                                                 .testDate = "05/06/2024",
                                                 .tadmin = "1",
                                                 .court = {"", "2", "", "", "", ""},
                                                 .responses = std::string(147, '2'),
                                                 .nameDeleted = "0"}));
    // The same argument tail is used for both programs, so any difference between the two outputs
    // comes from the binaries.
    const std::string report = " report --home " + shellQuoted(home) + " --mode pretest --record 1 --summary --out ";
    const ShellResult installedReport =
        shell(asNewUser() + shellQuoted(cli) + report + shellQuoted(dir.file("installed.prn")));
    ASSERT_EQ(installedReport.exitCode, 0) << installedReport.out;
    const ShellResult builtReport =
        shell(asNewUser() + shellQuoted(OLPPP_CLI) + report + shellQuoted(dir.file("built.prn")));
    ASSERT_EQ(builtReport.exitCode, 0) << builtReport.out;
    EXPECT_NE(dir.read("installed.prn").find("OLPEN INVENTORY - PRETEST"), std::string::npos);
    EXPECT_EQ(dir.read("installed.prn"), dir.read("built.prn"));

    // The program, offscreen, up to its main menu.
    const std::string ready = dir.file("ready");
    const std::string program = installed("/usr/bin/olppp");
    // The GUI runs on the offscreen platform. OLPPP_READY_FILE names the file whose appearance the
    // loop below waits for, and PATH is passed on only when this process has one.
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "OLPPP_READY_FILE=" + ready,
                                            "HOME=" + dir.file("user"), "OLPPP_SETTINGS=" + dir.file("no-agency.ini")};
    if (const char* path = std::getenv("PATH"))
        environment.push_back(std::string("PATH=") + path);
    // posix_spawn needs null-terminated pointer arrays. The pointers point into environment and
    // arg0 to arg3, which outlive the spawn.
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program, arg1 = "--home", arg2 = home, arg3 = "--no-splash";
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int status = 0;
    bool exited = false;
    // Polls every 100 ms until the ready file exists, the program exits or 90 s pass. waitpid with
    // WNOHANG returns the pid only once the child has ended, which also reaps it.
    while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const bool reachedMenu = fs::exists(ready);
    // A program still running is sent SIGTERM and then waited for, so no child outlives the test.
    if (!exited) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(reachedMenu) << (exited ? "the program ended before its main menu" : "no main menu in 90 s");
    // The ready file must hold exactly "main menu" and a newline.
    EXPECT_EQ(dir.read("ready"), "main menu\n");

    // Nothing of the installed copy was changed.
    EXPECT_EQ(filesUnder(installed("/usr")), shipped);
}

} // namespace
