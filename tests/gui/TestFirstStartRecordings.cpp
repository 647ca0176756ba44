/*
 * Checks the on-screen making of sound recordings at first start: a progress window counts the
 * recordings, Skip stops between two recordings, and a later run makes only the ones still
 * missing. A fake synthesizer counts its calls, sleeps so that a 10 ms timer can act on the window
 * while it waits, and can throw at a chosen call. Two helpers read the results. One counts the
 * .wav and .part files under the sound folder, and the other finds the visible progress dialog by
 * its object name. A synthesizer failure must give one warning that names the cause and the
 * command to run later, and it must keep the files already made.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "OnScreenTestSupport.h"
#include "core/Error.h"
#include "gui/shell/FirstStartRecordings.h"

using namespace olp;
using namespace olp::gui;
using namespace olp::gui::test;

namespace {

namespace fs = std::filesystem;

// Writes silent recordings slowly enough to be stopped, or fails at a given one.
class SlowSynthesizer : public SpeechSynthesizer
{
public:
    // The count goes up before the failure check, so failAt = 4 throws on the fourth call after
    // three files are written. That is why the failure test expects exactly 3 .wav files. The
    // sleep gives the clicker timer time to run between recordings.
    void speak(const std::string&, const std::string&, const std::string& wavPath) override
    {
        if (++spoken == failAt)
            throw Error("the synthesizer stopped");
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        std::ofstream(wavPath, std::ios::binary) << silentWav();
    }
    // This is read by the tests after a run to learn how many recordings each synthesizer made. -1
    // in failAt never matches a call count, so by default speak never throws.
    std::atomic<int> spoken{0};
    int delayMs = 0;
    int failAt = -1;
};

struct SoundFiles
{
    int wav = 0;
    int part = 0;
};

// Counts files by extension in every subfolder of soundFolder/OLPPrePost/sound. A missing root
// gives zero of each instead of letting the directory iterator throw.
SoundFiles soundFiles(const Session& session)
{
    SoundFiles count;
    const fs::path root = fs::path(session.paths.soundFolder) / "OLPPrePost" / "sound";
    if (!fs::exists(root))
        return count;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        count.wav += entry.path().extension() == ".wav";
        count.part += entry.path().extension() == ".part";
    }
    return count;
}

// Only a visible top-level widget with the progress object name counts, so a hidden or closed
// dialog reads as nullptr.
QProgressDialog* progressDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kRecordingProgressName) && w->isVisible())
            return qobject_cast<QProgressDialog*>(w);
    return nullptr;
}

} // namespace

class TestFirstStartRecordings : public QObject
{
    Q_OBJECT

private slots:
    void skipStopsBetweenRecordingsAndKeepsWhatIsMade()
    {
        TestHome home(false);
        SlowSynthesizer synthesizer;
        synthesizer.delayMs = 15;
        int shownMaximum = 0;
        QString shownLabel;
        QTimer clicker;
        clicker.setInterval(10);
        // Waits until the dialog shows at least 5 done, so five recordings exist before Skip.
        // Maximum and label are read before the click because the dialog goes away after it. The
        // timer stops so that Skip is pressed only once.
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            QProgressDialog* dialog = progressDialog();
            if (!dialog || dialog->value() < 5)
                return;
            shownMaximum = dialog->maximum();
            shownLabel = dialog->labelText();
            const auto buttons = dialog->findChildren<QAbstractButton*>();
            QCOMPARE(buttons.size(), 1);
            QCOMPARE(buttons.front()->text(), QStringLiteral("&Skip"));
            buttons.front()->click();
            clicker.stop();
        });
        clicker.start();

        // A skipped run returns false and must leave no progress window open.
        QVERIFY(!makeRecordingsOnScreen(home.session->paths, synthesizer, home.messages, nullptr));
        QCOMPARE(progressDialog(), nullptr);
        const SoundFiles afterSkip = soundFiles(*home.session);
        // The label is expected to read "... of <maximum>." and to mention olppp-cli init. With
        // the numbers above, at least 5 and fewer than maximum recordings stay, and no
        // half-written .part file is left behind.
        QVERIFY2(shownMaximum > 100, qPrintable(QString::number(shownMaximum)));
        QVERIFY(shownLabel.contains(QStringLiteral(" of %1.").arg(shownMaximum)));
        QVERIFY(shownLabel.contains(QStringLiteral("olppp-cli init")));
        QVERIFY(afterSkip.wav >= 5);
        QVERIFY(afterSkip.wav < shownMaximum);
        QCOMPARE(afterSkip.part, 0);
        QVERIFY(home.messages.shown.empty());

        // The next run makes only the rest.
        SlowSynthesizer rest;
        QVERIFY(makeRecordingsOnScreen(home.session->paths, rest, home.messages, nullptr));
        const SoundFiles all = soundFiles(*home.session);
        QVERIFY(all.wav >= shownMaximum);
        // Across both runs the synthesizers spoke at most maximum times, so no file made before
        // Skip was made again.
        QVERIFY(rest.spoken + synthesizer.spoken <= shownMaximum);
        QVERIFY(home.messages.shown.empty());
        // Nothing left to make: no window, true at once.
        SlowSynthesizer none;
        // With every file present, the call returns true without speaking once.
        QVERIFY(makeRecordingsOnScreen(home.session->paths, none, home.messages, nullptr));
        QCOMPARE(none.spoken.load(), 0);
    }

    void aFailureIsSaidAndWhatIsMadeStays()
    {
        TestHome home(false);
        SlowSynthesizer synthesizer;
        // Throws on the fourth recording. That gives one Warning message carrying both the
        // exception text and the init command, and leaves three finished .wav files with no .part.
        synthesizer.failAt = 4;
        QVERIFY(!makeRecordingsOnScreen(home.session->paths, synthesizer, home.messages, nullptr));
        QCOMPARE(home.messages.shown.size(), std::size_t(1));
        QCOMPARE(home.messages.shown.front().icon, MsgIcon::Warning);
        QVERIFY(home.messages.lastText().contains(QStringLiteral("the synthesizer stopped")));
        QVERIFY(home.messages.lastText().contains(QStringLiteral("olppp-cli init")));
        QCOMPARE(soundFiles(*home.session).wav, 3);
        QCOMPARE(soundFiles(*home.session).part, 0);
    }
};

QTEST_MAIN(TestFirstStartRecordings)
#include "TestFirstStartRecordings.moc"
