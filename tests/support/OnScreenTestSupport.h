#pragma once

// Pieces of the on-screen test's tests: a silent player that records what it was asked
// to play, recordings for a program folder, and a new client ready for the test.

#include <QStringList>
#include <fstream>

#include "GuiTestSupport.h"
#include "core/testdef/QuestionBank.h"
#include "core/testdef/Recordings.h"
#include "gui/kit/SoundPlayer.h"

namespace olp::gui::test {

class RecordingSoundPlayer : public SoundPlayer
{
public:
    bool hasOutput() const override { return output; }
    void play(const QString& path) override
    {
        played << path;
        playing = path;
    }
    void stop() override
    {
        playing.clear();
        ++stops;
    }

    // File names (without folder) of what was played, in order.
    QStringList playedNames() const
    {
        QStringList names;
        for (const QString& p : played)
            names << p.section(QLatin1Char('/'), -1);
        return names;
    }
    QString lastName() const { return played.isEmpty() ? QString() : played.last().section(QLatin1Char('/'), -1); }
    void fail(int number, const QString& description) { emit failed(number, description); }

    bool output = true;
    QStringList played;
    QString playing;
    int stops = 0;
};

// A short silent PCM file.
inline std::string silentWav()
{
    auto le = [](unsigned v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    const unsigned data = 64;
    return "RIFF" + le(36 + data, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) + le(44100, 4) +
           le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

// Writes a silent recording under every name the bank's languages use.
class SilentSynthesizer : public SpeechSynthesizer
{
public:
    void speak(const std::string&, const std::string&, const std::string& wavPath) override
    {
        std::ofstream(wavPath, std::ios::binary) << silentWav();
    }
};

inline void writeRecordings(Session& session)
{
    SilentSynthesizer synth;
    makeMissingRecordings(session.paths.questionBank, session.paths.soundFolder, synth);
}

// Makes entry record count + 1 a new pretest client, as client information and court
// history leave it before the test.
inline void newClient(Session& session, const std::string& name = "ONSCREEN, OLIVIA",
                      const std::string& ssn = "123-45-6789")
{
    RecordStore& store = session.records;
    store.EditMode = false;
    store.setCurrentRecord(store.recordCount() + 1);
    ClientRecord& r = store.current();
    r.Name = name;
    r.SSN = ssn;
    r.Age = "34";
    r.Gender = "1";
    r.Race = "1";
    r.Education = "2";
    r.Marital = "1";
    r.TestDate = "03/04/2024";
    r.TAdmin = "1";
    r.Responses = std::string(147, '0');
}

} // namespace olp::gui::test
