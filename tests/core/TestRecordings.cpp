/*
 * Covers the spoken recordings: checking that a WAV file can be played, turning instruction text
 * into speakable sentences, listing the file name and text for every instruction, item and choice
 * in each language, and making the missing files through a speech synthesizer. Most tests set up a
 * program folder from the sample set with SampleHome and run makeMissingRecordings against
 * FakeSynthesizer. That fake writes a small valid or invalid WAV and counts what it was asked, and
 * the tests then inspect the sound folders. The external espeak-ng synthesizer is checked when
 * installed, and so is languageTableProblem, which refuses language tables the presentation cannot
 * walk item by item.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/testdef/LanguageTableCheck.h"
#include "core/testdef/QuestionBank.h"
#include "core/testdef/Recordings.h"
#include "core/testdef/TestDefinition.h"
#include "core/util/Text.h"
#include "core/util/WavFile.h"

using namespace olp;
using olp::test::TempFolder;
namespace fs = std::filesystem;

namespace {

// A playable PCM file: 16-bit mono, `samples` samples of silence.
std::string pcmWav(int samples = 8, int format = 1)
{
    // Emits the low byte of v first, as RIFF requires: le(16, 4) gives 0x10, 0, 0, 0.
    auto le = [](std::uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // Each 16-bit mono sample takes 2 bytes, so the default 8 samples make 16 bytes of data.
    const std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
    // The RIFF size counts everything after its own 8-byte header: 4 for "WAVE", 24 for the fmt
    // chunk, and 8 plus the data for the data chunk. With 8 samples that gives 52, for a 60-byte
    // file. The byte rate 44100 is 22050 samples a second times block align 2.
    return "RIFF" + le(36 + data, 4) + "WAVE" + "fmt " + le(16, 4) + le(format, 2) + le(1, 2) + le(22050, 4) +
           le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

// Writes a tiny WAV for each text and remembers what it was asked; fails on a chosen call.
class FakeSynthesizer : public SpeechSynthesizer
{
public:
    void speak(const std::string& voice, const std::string& text, const std::string& wavPath) override
    {
        ++calls;
        // failOnCall 0 never matches because calls is at least 1 here; the throw comes before the
        // file is written, so a failed call leaves nothing.
        if (calls == failOnCall)
            throw Error("the synthesizer broke", wavPath);
        // Keyed by voice and text so a test can check that no text is spoken twice in the same
        // voice.
        spoken[voice + ": " + text] += 1;
        voices[voice] += 1;
        std::ofstream(wavPath, std::ios::binary)
            << (writeGarbage ? std::string("this is not a recording at all") : pcmWav());
    }
    int calls = 0;
    int failOnCall = 0;
    bool writeGarbage = false;
    std::map<std::string, int> spoken;
    std::map<std::string, int> voices;
};

// A program folder set up from the sample set, with its question bank.
struct SampleHome
{
    // Each instance gets its own temporary folder filled from the sample set, so edits to its bank
    // never reach other tests.
    SampleHome() { initialiseProgramFolder(dir.path(), sampleFolder()); }
    std::string bank() const { return dir.file(QuestionBank::kFileName); }
    std::string sound(const std::string& language, const std::string& file) const
    {
        return dir.file("OLPPrePost/sound/" + language + "/" + file);
    }
    TempFolder dir;
};

} // namespace

TEST(WavFile, TellsWhyAFileCannotBePlayed)
{
    TempFolder dir;
    const std::string good = pcmWav();
    const struct
    {
        const char* name;
        std::string bytes;
        const char* problem; // empty: playable
    } cases[] = {
        {"pcm", good, ""},
        {"float", pcmWav(8, 3), ""},
        {"empty", "", "too short"},
        {"text", "hello, I am not a recording", "not a WAV"},
        {"mp3 inside", pcmWav(8, 0x55), "compressed"},
        {"cut short", good.substr(0, good.size() - 4), "cut short"},
        {"no data chunk", good.substr(0, 36), "no sound data"},
        {"no format chunk", "RIFF" + std::string("\x0c\0\0\0", 4) + "WAVE" + "data" + std::string(4, '\0'),
         "before its format"},
    };
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        // An empty expected phrase means playable. Otherwise the message must contain the case's
        // phrase, such as "cut short" for a file missing its last 4 data bytes, or "no sound data"
        // for one that ends after the 36 bytes of RIFF header and fmt chunk.
        const std::string problem = wavProblem(dir.file(c.name));
        if (std::string(c.problem).empty())
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
    // A file that does not exist is also reported, not treated as playable.
    EXPECT_NE(wavProblem(dir.file("missing.wav")), "");
}

TEST(Recordings, SpokenTextEndsEachLineAsASentenceAndDropsQuotes)
{
    const struct
    {
        std::string text;
        std::string spoken;
    } cases[] = {
        {"Section 1\r\n\r\nAnswer TRUE or FALSE.", "Section 1.\nAnswer TRUE or FALSE."},
        {"If TRUE highlight \"True\" then press Enter.", "If TRUE highlight True then press Enter."},
        {"Oprima la tecla «Enter» para seguir.", "Oprima la tecla Enter para seguir."},
        {"   Rare or Never\r\n   Sometimes", "Rare or Never.\nSometimes."},
        {"Use the scale:", "Use the scale:"},
        {"", ""},
    };
    // As these cases show, CRLF and blank lines collapse to single newlines and leading spaces go.
    // Straight quotes and guillemets are dropped. A line gains a full stop unless it already ends
    // with one or with a colon, and empty text stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(spokenText(c.text), c.spoken) << c.text;
}

TEST(Recordings, EveryInstructionItemAndChoiceHasOneFileOfItsLanguage)
{
    SampleHome home;
    for (const char* language : {"English", "Spanish"}) {
        ItemCursor cursor(home.bank(), language);
        // The cursor is moved to position 5 first so the check after the call shows recordingTexts
        // puts it back.
        for (int i = 0; i < 5; ++i)
            cursor.moveNext();
        const auto texts = recordingTexts(cursor);
        EXPECT_EQ(cursor.position(), 5) << "the cursor is left where it was";
        std::map<std::string, std::string> byName;
        // emplace returns false for a name already present, which marks an audio file claimed
        // twice.
        for (const auto& t : texts)
            EXPECT_TRUE(byName.emplace(t.fileName, t.text).second) << "twice: " << t.fileName;
        const Instructions instructions = BuildInstructions(language);
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(byName["Inst" + std::to_string(t) + ".wav"], spokenText(instructions.text[t]));
        for (cursor.moveFirst(); !cursor.atEnd(); cursor.moveNext()) {
            const QuestionItem& item = cursor.current();
            // Item and choice texts are compared as stored, without the sentence rules of
            // spokenText.
            EXPECT_EQ(byName[trimmed(item.QuestionAudio) + ".wav"], item.TestQuestion) << item.ID;
            for (int n = 1; n <= item.choiceCount(); ++n)
                EXPECT_EQ(byName[trimmed(item.choiceAudio[n - 1]) + ".wav"], item.answer(n)) << item.ID;
        }
    }
    ItemCursor spanish(home.bank(), "Spanish");
    const auto texts = recordingTexts(spanish);
    // Shared answers are voiced in the table's language: the Spanish True.wav says Cierto.
    const auto trueFile = std::find_if(texts.begin(), texts.end(), [](auto& t) { return t.fileName == "True.wav"; });
    ASSERT_NE(trueFile, texts.end());
    EXPECT_EQ(trueFile->text, "Cierto");
}

TEST(Recordings, OneAudioNameForTwoTextsIsRefusedByName)
{
    SampleHome home;
    {
        // The inner block closes this writable connection before ItemCursor opens the bank.
        SQLite::Database db(home.bank(), SQLite::OPEN_READWRITE);
        // Item 5's first choice keeps the audio name True.wav but now has text that differs from
        // the other items using it, so the error must name both the file and the new text.
        db.exec("UPDATE English SET ANSWER1 = 'Yes, true' WHERE ID = 5");
    }
    ItemCursor cursor(home.bank(), "English");
    try {
        recordingTexts(cursor);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("True.wav"), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("Yes, true"), std::string::npos) << e.text();
    }
}

TEST(Recordings, MakesWhatIsMissingSpeakingEachTextOnce)
{
    SampleHome home;
    // A licensed recording already in place is never replaced.
    fs::create_directories(home.dir.file("OLPPrePost/sound/English"));
    home.dir.write("OLPPrePost/sound/English/Q001.wav", "licensed");

    FakeSynthesizer synth;
    std::vector<std::pair<int, int>> steps;
    // The callback records each (done, total) progress step.
    const auto summary = makeMissingRecordings(home.bank(), home.dir.path(), synth,
                                               [&](int done, int total) { steps.emplace_back(done, total); });
    EXPECT_EQ(summary.present, 1);
    EXPECT_EQ(summary.made, synth.calls);
    ASSERT_FALSE(steps.empty());
    // Progress starts at (0, total) and ends at (total, total), with one report per file made or
    // shared; total is made plus shared.
    EXPECT_EQ(steps.front(), std::make_pair(0, summary.made + summary.shared));
    EXPECT_EQ(steps.back(), std::make_pair(summary.made + summary.shared, summary.made + summary.shared));
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(summary.made + summary.shared + 1));

    // No voice and text pair is spoken more than once.
    for (const auto& [text, times] : synth.spoken)
        EXPECT_EQ(times, 1) << text;
    EXPECT_GT(synth.voices["en-us"], 0);
    EXPECT_GT(synth.voices["es-419"], 0);
    // Only two voices are used, one per language.
    EXPECT_EQ(synth.voices.size(), 2u);
    EXPECT_EQ(home.dir.read("OLPPrePost/sound/English/Q001.wav"), "licensed");

    for (const char* language : {"English", "Spanish"}) {
        ItemCursor cursor(home.bank(), language);
        for (const auto& t : recordingTexts(cursor))
            if (!(language == std::string("English") && t.fileName == "Q001.wav")) {
                EXPECT_EQ(wavProblem(home.sound(language, t.fileName)), "") << language << "/" << t.fileName;
            }
    }
    // "Never" answers items 132 and 144: one file under two names.
    EXPECT_TRUE(fs::equivalent(home.sound("English", "A132_1.wav"), home.sound("English", "A144_1.wav")));
    // fs::equivalent is true only when both paths name the same file on disk, so one recording
    // serves both names.
    EXPECT_GT(summary.shared, 0);

    FakeSynthesizer again;
    const auto second = makeMissingRecordings(home.bank(), home.dir.path(), again);
    // With every file present, a second run speaks nothing and makes or shares nothing.
    EXPECT_EQ(again.calls, 0);
    EXPECT_EQ(second.made + second.shared, 0);
    // Every file left in the folders is a .wav, so no temporary or helper files remain.
    for (const auto& entry : fs::recursive_directory_iterator(home.dir.file("OLPPrePost")))
        EXPECT_EQ(entry.path().extension(), entry.is_directory() ? "" : ".wav") << entry.path();
}

TEST(Recordings, AnInterruptedRunLeavesNoHalfFileAndFinishesNextTime)
{
    SampleHome home;
    FakeSynthesizer broken;
    // The 30th call throws, after 29 files have been written in full.
    broken.failOnCall = 30;
    EXPECT_THROW(makeMissingRecordings(home.bank(), home.dir.path(), broken), Error);
    int complete = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home.dir.file("OLPPrePost"))) {
        if (entry.is_directory())
            continue;
        EXPECT_EQ(entry.path().extension(), ".wav") << entry.path();
        EXPECT_EQ(wavProblem(entry.path().string()), "") << entry.path();
        ++complete;
    }
    // Every file on disk is complete and playable, and there are exactly 29 of them.
    EXPECT_EQ(complete, 29);

    FakeSynthesizer rest;
    const auto summary = makeMissingRecordings(home.bank(), home.dir.path(), rest);
    // The next run counts those 29 as present and makes the rest.
    EXPECT_EQ(summary.present, 29);
    EXPECT_GT(summary.made, 0);
}

TEST(Recordings, AnUnplayableResultIsRefusedAndNotKept)
{
    SampleHome home;
    FakeSynthesizer garbage;
    garbage.writeGarbage = true;
    try {
        makeMissingRecordings(home.bank(), home.dir.path(), garbage);
        FAIL() << "no error";
    } catch (const Error& e) {
        // Inst0.wav is the first file made, and its content is refused with the not-a-WAV reason.
        EXPECT_NE(e.text().find("Inst0.wav"), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("not a WAV"), std::string::npos) << e.text();
    }
    // The refused file is removed, so the English folder exists but is empty.
    EXPECT_TRUE(fs::is_empty(home.dir.file("OLPPrePost/sound/English")));
}

TEST(Recordings, EspeakSpeaksAPlayableFile)
{
    const std::string program = EspeakSynthesizer::locate();
    // locate() returns an empty string when no program is found, and the test then skips.
    if (program.empty())
        GTEST_SKIP() << "espeak-ng is not installed on this machine";
    TempFolder dir;
    EspeakSynthesizer espeak(program);
    // A leading dash must be read, not taken for an option.
    espeak.speak("es-419", "-Sí, oprima la tecla Enter.", dir.file("out.wav"));
    EXPECT_EQ(wavProblem(dir.file("out.wav")), "");
    // No helper text file may remain beside the output.
    EXPECT_FALSE(fs::exists(dir.file("out.wav.txt")));
}

TEST(Recordings, ASynthesizerThatFailsIsReportedAndLeavesNoFile)
{
    TempFolder dir;
    const struct
    {
        const char* program;
        const char* says;
    } cases[] = {{"/bin/false", "exit status 1"}, {"/nonexistent/espeak-ng", "did not run"}};
    for (const auto& c : cases) {
        EspeakSynthesizer synth(c.program);
        try {
            synth.speak("en-us", "Hello.", dir.file("bad.wav"));
            ADD_FAILURE() << c.program << ": no error";
        } catch (const Error& e) {
            EXPECT_NE(e.text().find(c.says), std::string::npos) << e.text();
        }
        // Neither failure may leave an output file or a text file beside it.
        EXPECT_FALSE(fs::exists(dir.file("bad.wav"))) << c.program;
        EXPECT_FALSE(fs::exists(dir.file("bad.wav.txt"))) << c.program;
    }
}

TEST(LanguageTableCheck, RefusesTablesThePresentationCannotWalk)
{
    const struct
    {
        const char* name;
        const char* sql;     // applied to the English table of the sample bank
        const char* problem; // empty: presentable
    } cases[] = {
        {"sample", "", ""},
        {"missing row", "DELETE FROM English WHERE ID = 147", "holds 146 items, not 147"},
        {"row out of order", "UPDATE English SET ID = 99 WHERE ID = 98", "item ID 99 where item 98 belongs (row 98)"},
        {"no text", "UPDATE English SET TestQuestion = '  ' WHERE ID = 12", "no text for item 12"},
        {"no choices", "UPDATE English SET ANSWER1 = NULL, ANSWER2 = NULL WHERE ID = 40", "no choice 1 for item 40"},
        {"one choice", "UPDATE English SET ANSWER2 = '' WHERE ID = 7", "no choice 2 for item 7"},
        {"choice beyond the form", "UPDATE English SET ANSWER3 = 'Maybe' WHERE ID = 88", "gives item 88 a choice 3"},
        {"extra row", "INSERT INTO English (ID, TestQuestion, ANSWER1, ANSWER2) VALUES (148, 'x', 'a', 'b')",
         "more than 147 items"},
    };
    // The messages show what the check expects of the sample table: exactly 147 rows, row n
    // holding item n, and each item with text, choices 1 and 2, and no choice 3.
    for (const auto& c : cases) {
        SampleHome home;
        // The "sample" case leaves the bank unchanged and must pass; a new SampleHome per case
        // keeps edits from piling up.
        if (*c.sql) {
            SQLite::Database db(home.bank(), SQLite::OPEN_READWRITE);
            db.exec(c.sql);
        }
        ItemCursor cursor(home.bank(), "English");
        // The cursor is moved off its start before the check, and it must end at position 0
        // whatever the table holds.
        cursor.moveNext();
        const std::string problem = languageTableProblem(cursor);
        if (!*c.problem)
            EXPECT_EQ(problem, "") << c.name;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
        EXPECT_EQ(cursor.position(), 0) << c.name;
    }
}
