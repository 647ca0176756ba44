#pragma once

#include <functional>
#include <string>
#include <vector>

namespace olp {

class ItemCursor;

// What one recording of a language reads aloud: the file name in the language's sound
// folder and the text.
struct RecordingText
{
    std::string fileName;
    std::string text;
};

// Every recording the on-screen test of the cursor's language plays: Inst0.wav to
// Inst4.wav with the instruction texts, then each item's and each present choice's
// file, one entry per file name, in the order first met. Throws olp::Error when one
// file name would have to read two different texts.
std::vector<RecordingText> recordingTexts(ItemCursor& cursor);

// The instruction text as it is spoken: one line a sentence, so that headings and
// scale lines get a pause, and without the guillemets that the voices would read out.
std::string spokenText(const std::string& text);

// Speaks texts into .wav files.
class SpeechSynthesizer
{
public:
    virtual ~SpeechSynthesizer() = default;
    // Writes `text` spoken by `voice` to the file `wavPath`. Throws olp::Error.
    virtual void speak(const std::string& voice, const std::string& text, const std::string& wavPath) = 0;
};

// espeak-ng, run as a program (never linked, so nothing but set-up needs it).
class EspeakSynthesizer : public SpeechSynthesizer
{
public:
    // The espeak-ng program found on PATH; empty when it is not installed.
    static std::string locate();

    explicit EspeakSynthesizer(std::string program) : m_program(std::move(program)) {}
    void speak(const std::string& voice, const std::string& text, const std::string& wavPath) override;

private:
    std::string m_program;
};

// The espeak-ng voice that reads a language table: "en-us" for English, "es-419" for
// Spanish.
std::string voiceOfLanguage(const std::string& language);

struct RecordingSummary
{
    int made = 0;    // spoken by the synthesizer
    int shared = 0;  // the same text as another file, so linked to it instead
    int present = 0; // there already, left as it was
};

// done and total count the files to be written, over all languages.
using RecordingProgress = std::function<void(int done, int total)>;

// Writes the recordings of every language of the question bank at `bankPath` that are
// missing under `<sndPath>/OLPPrePost/sound/<Language>/`. Files that exist are kept (a
// licensed set is never overwritten). Identical texts of a language share one file:
// each text is spoken once and its other file names are hard links to it. Every file
// appears under its name only when it is complete, so an interrupted run leaves no
// half-written recording and simply continues next time. Throws olp::Error.
RecordingSummary makeMissingRecordings(const std::string& bankPath, const std::string& sndPath,
                                       SpeechSynthesizer& synthesizer, const RecordingProgress& progress = {});

} // namespace olp
