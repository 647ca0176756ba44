/*
 * Tests how init makes the spoken recordings in the sound folder. With espeak-ng it makes 448 of
 * them while printing progress, and later runs make only the ones missing. If espeak-ng is not on
 * PATH, or SndPath names a folder that does not exist, init warns and still exits 0. wavCount
 * counts .wav files in which wavProblem finds nothing. NoSynthesizerOnPath points PATH at an empty
 * temporary folder for its lifetime.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CliRunner.h"

#include "TempFolder.h"
#include "core/app/Settings.h"
#include "core/util/WavFile.h"

using olp::test::runCli;
using olp::test::TempFolder;
namespace fs = std::filesystem;

namespace {

int wavCount(const std::string& folder)
{
    if (!fs::exists(folder))
        return 0;
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        n += e.path().extension() == ".wav" && olp::wavProblem(e.path().string()).empty();
    return n;
}

// Runs with a PATH on which no espeak-ng can be found.
class NoSynthesizerOnPath
{
public:
    // m_empty is declared before m_saved, so the empty folder exists before the body sets PATH to
    // it. If PATH was unset, it is restored as an empty string, not unset.
    NoSynthesizerOnPath() : m_saved(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        ::setenv("PATH", m_empty.path().c_str(), 1);
    }
    ~NoSynthesizerOnPath() { ::setenv("PATH", m_saved.c_str(), 1); }

private:
    TempFolder m_empty;
    std::string m_saved;
};

} // namespace

TEST(CliRecordings, InitSpeaksTheMissingRecordingsOnceAndShowsProgress)
{
    TempFolder dir;
    const auto first = runCli("init --home " + dir.path());
    ASSERT_EQ(first.exitCode, 0) << first.out;
    // The test is skipped rather than failed when init reports that espeak-ng is not installed.
    if (first.out.find("espeak-ng is not installed") != std::string::npos)
        GTEST_SKIP() << "espeak-ng is not installed on this machine";
    EXPECT_NE(first.out.find("Making 448 recordings with espeak-ng in " + dir.file("OLPPrePost/sound")),
              std::string::npos)
        << first.out;
    // The 448 recordings are 224 English and 224 Spanish, and progress must be shown at the
    // halfway point.
    EXPECT_NE(first.out.find("  224 of 448\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("Made 448 recordings ("), std::string::npos) << first.out;
    EXPECT_EQ(wavCount(dir.file("OLPPrePost/sound/English")), 224);
    EXPECT_EQ(wavCount(dir.file("OLPPrePost/sound/Spanish")), 224);

    // With one file removed, the second run must make exactly that one, and the message uses the
    // singular "recording".
    fs::remove(dir.file("OLPPrePost/sound/Spanish/Inst3.wav"));
    const auto second = runCli("init --home " + dir.path());
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_NE(second.out.find("Made 1 recording ("), std::string::npos) << second.out;
    EXPECT_EQ(wavCount(dir.file("OLPPrePost/sound/Spanish")), 224);

    const auto third = runCli("init --home " + dir.path());
    // Once nothing is missing, init prints nothing about recordings.
    EXPECT_EQ(third.out.find("recordings"), std::string::npos) << third.out;
}

TEST(CliRecordings, WithoutSynthesizerOrSoundFolderInitWarnsAndSucceeds)
{
    {
        TempFolder dir;
        NoSynthesizerOnPath noEspeak;
        const auto init = runCli("init --home " + dir.path());
        EXPECT_EQ(init.exitCode, 0) << init.out;
        EXPECT_NE(init.out.find("espeak-ng is not installed, so 448 recordings are missing"), std::string::npos)
            << init.out;
        EXPECT_EQ(wavCount(dir.file("OLPPrePost/sound/English")), 0);
    }
    {
        TempFolder dir;
        ASSERT_EQ(runCli("init --no-recordings --home " + dir.path()).exitCode, 0);
        EXPECT_FALSE(fs::exists(dir.file("OLPPrePost")));
        // SndPath now names a folder that does not exist. init must warn with that path and must
        // not create it.
        olp::Settings(dir.file("olppp.ini")).write("Path", "SndPath", dir.file("gone"));
        const auto init = runCli("init --home " + dir.path());
        EXPECT_EQ(init.exitCode, 0) << init.out;
        EXPECT_NE(init.out.find("the sound folder " + dir.file("gone") + " (SndPath) does not exist"),
                  std::string::npos)
            << init.out;
        EXPECT_FALSE(fs::exists(dir.file("gone")));
    }
    TempFolder dir;
    // The misspelt --no-recording must be refused.
    const auto typo = runCli("init --no-recording --home " + dir.path());
    EXPECT_NE(typo.exitCode, 0);
}
