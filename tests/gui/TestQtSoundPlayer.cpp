// The real player on this machine's audio output, with short generated recordings.
// Without an audio output there is nothing to hear and the tests say so.

#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <fstream>

#include "gui/onscreen/QtSoundPlayer.h"

using namespace olp::gui;

namespace {

// A tone of `seconds` as 16-bit mono PCM.
void writeTone(const QString& path, double seconds)
{
    // At 22050 samples per second, 3.0 seconds gives 66150 samples and 0.3 seconds gives 6615.
    // Each sample takes two bytes.
    const int rate = 22050;
    const auto samples = static_cast<unsigned>(rate * seconds);
    // le emits the low `bytes` bytes of v, least significant first, as WAV requires; le(16, 2)
    // gives 0x10 then 0x00.
    auto le = [](unsigned v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    std::string data;
    for (unsigned i = 0; i < samples; ++i) {
        // A 440 Hz sine at amplitude 8000 out of the 16-bit range. Casting through unsigned short
        // keeps the two's-complement bits of negative samples for le.
        const auto v = static_cast<short>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        data += le(static_cast<unsigned short>(v), 2);
    }
    // WAV fields in order: RIFF size (36 bytes of header after it plus the data), fmt size 16,
    // format 1 (PCM), 1 channel, sample rate, byte rate rate*2, block align 2, 16 bits, then the
    // data size and the samples.
    std::ofstream(path.toStdString(), std::ios::binary)
        << "RIFF" + le(36 + static_cast<unsigned>(data.size()), 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) +
               le(rate, 4) + le(rate * 2, 4) + le(2, 2) + le(16, 2) + "data" +
               le(static_cast<unsigned>(data.size()), 4) + data;
}

} // namespace

class TestQtSoundPlayer : public QObject
{
    Q_OBJECT

private slots:
    void reportsWhetherThereIsAnOutput()
    {
        QtSoundPlayer player;
        // hasOutput must agree with whether Qt lists any audio output device.
        QCOMPARE(player.hasOutput(), !QMediaDevices::audioOutputs().isEmpty());
        if (!player.hasOutput()) {
            // Playing without an output does nothing and fails nothing.
            QSignalSpy failures(&player, &SoundPlayer::failed);
            // Even a path that does not exist gives no failure and no playing state when there is
            // no output.
            player.play(QStringLiteral("/nonexistent.wav"));
            QVERIFY(!player.isPlaying());
            QCOMPARE(failures.count(), 0);
        }
    }

    void playsWithoutWaitingAndANewSoundCutsThePrevious()
    {
        QtSoundPlayer player;
        if (!player.hasOutput())
            QSKIP("This machine has no audio output, so no sound can be played.");
        QTemporaryDir dir;
        writeTone(dir.filePath(QStringLiteral("long.wav")), 3.0);
        writeTone(dir.filePath(QStringLiteral("short.wav")), 0.3);
        QSignalSpy failures(&player, &SoundPlayer::failed);
        player.play(dir.filePath(QStringLiteral("long.wav")));
        // play returns at once, so the long tone is still running when this check is made.
        QVERIFY(player.isPlaying()); // play() returned while the sound runs
        player.play(dir.filePath(QStringLiteral("short.wav")));
        QVERIFY(player.isPlaying());
        // The 3-second tone would still be playing at 2000 ms. Ending within that time shows the
        // second play stopped the first and only the 0.3-second tone ran.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 2000); // the long one no longer holds it
        QCOMPARE(failures.count(), 0);
    }

    void aFileThatCannotBePlayedIsReported()
    {
        QtSoundPlayer player;
        if (!player.hasOutput())
            QSKIP("This machine has no audio output, so no sound can be played.");
        QTemporaryDir dir;
        // The file holds plain text, not a recording, so the failure comes later; QTRY_COMPARE
        // waits for it.
        std::ofstream(dir.filePath(QStringLiteral("bad.wav")).toStdString()) << "not a recording";
        QSignalSpy failures(&player, &SoundPlayer::failed);
        player.play(dir.filePath(QStringLiteral("bad.wav")));
        QTRY_COMPARE(failures.count(), 1);
        // The failed signal carries the code kCannotPlay first and a message naming the file
        // second.
        QCOMPARE(failures.at(0).at(0).toInt(), QtSoundPlayer::kCannotPlay);
        QVERIFY(failures.at(0).at(1).toString().contains(QStringLiteral("bad.wav")));
    }
};

QTEST_MAIN(TestQtSoundPlayer)
#include "TestQtSoundPlayer.moc"
