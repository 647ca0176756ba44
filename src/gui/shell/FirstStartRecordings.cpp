/*
 * Makes the missing spoken recordings on a worker thread while the GUI thread runs a local event
 * loop. That loop polls shared atomics every 50 ms to drive a progress dialog with a Skip button.
 * The worker reports progress through a callback that stores the counts and throws a private
 * exception once Skip is set, so a skip takes effect between two recordings. Errors are kept as
 * text and shown only after the worker is joined. makeFirstStartRecordings finds espeak-ng and
 * hands it to makeRecordingsOnScreen.
 */
#include "gui/shell/FirstStartRecordings.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <thread>

#include "core/Error.h"
#include "core/app/Paths.h"
#include "core/testdef/Recordings.h"
#include "core/util/FileIO.h"
#include "gui/kit/MessageService.h"

namespace olp::gui {

namespace {

const QString kCaption = QStringLiteral("OLP Pre-Post Inventory");

// Thrown from the progress report to stop between two recordings.
struct SkipRequested
{
};

} // namespace

bool makeRecordingsOnScreen(const Paths& paths, SpeechSynthesizer& synthesizer, MessageService& messages,
                            QWidget* parent)
{
    // Without the question bank or the sound folder nothing is attempted: the result is false and
    // no message is shown.
    if (!fileExists(paths.questionBank) || !folderExists(paths.soundFolder))
        return false;

    std::atomic<int> done{0};
    // Stays -1 until the first progress report, so the timer can tell "not known yet" from a real
    // count.
    std::atomic<int> total{-1};
    std::atomic<bool> skip{false};
    std::atomic<bool> finished{false};
    // Read only after worker.join(), which orders the worker's write before the read without an
    // atomic.
    std::string failure; // written by the worker before `finished`
    std::thread worker([&] {
        try {
            // The callback runs on the worker thread; throwing SkipRequested unwinds out of
            // makeMissingRecordings at the next report.
            makeMissingRecordings(paths.questionBank, paths.soundFolder, synthesizer, [&](int made, int all) {
                done = made;
                total = all;
                if (skip)
                    throw SkipRequested{};
            });
        } catch (const SkipRequested&) {
        } catch (const Error& e) {
            failure = e.text();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // Set after each caught outcome, so the polling loop below ends on success, skip or error
        // alike.
        finished = true;
    });

    QProgressDialog progress(QString(), QStringLiteral("&Skip"), 0, 1, parent);
    progress.setObjectName(QString::fromLatin1(kRecordingProgressName));
    progress.setWindowTitle(kCaption);
    progress.setWindowModality(Qt::ApplicationModal);
    // With auto close and auto reset off, reaching the maximum neither hides nor resets the
    // dialog; only the timer and the final hide() control it.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // The label wraps: the dialog keeps a width that fits every screen.
    auto* label = new QLabel(&progress);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    progress.setLabel(label);
    progress.setFixedWidth(520);
    progress.setMinimumDuration(0);
    // Hidden at first and shown only once a positive total is known, so nothing flashes up when no
    // recording is missing.
    progress.hide();
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        // The worker sees this at its next progress report; the recording being made still
        // completes.
        skip = true;
        progress.setLabelText(QStringLiteral("Skipping: the recording in hand is finished first."));
    });

    QEventLoop loop;
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (finished) {
            loop.quit();
            return;
        }
        const int all = total;
        // After Skip the timer stops updating the dialog, so the skipping text stays on screen.
        if (all <= 0 || skip)
            return; // nothing to make, or not known yet: no window for a moment's work
        progress.setMaximum(all);
        progress.setValue(done);
        progress.setLabelText(
            QStringLiteral("Making the spoken recordings for the on-screen test: %1 of %2.\n\n"
                           "This is done once, at the first start. Skip leaves the rest for later: "
                           "\"olppp-cli init\" makes them, and until then the test shows those texts without "
                           "reading them aloud.")
                .arg(done.load())
                .arg(all));
        if (!progress.isVisible())
            progress.show();
    });
    tick.start();
    // Blocks until the worker has set finished; meanwhile the application-modal dialog still takes
    // the Skip click.
    loop.exec();
    // Joined before reading failure and before the locals captured by reference go out of scope.
    worker.join();
    progress.hide();

    if (!failure.empty()) {
        messages.show(parent, kCaption,
                      QStringLiteral("The spoken recordings could not all be made: %1\n\nThe on-screen test shows "
                                     "the texts of missing recordings without reading them aloud. Put the cause "
                                     "right, then run \"olppp-cli init\" to make the rest.")
                          .arg(QString::fromStdString(failure)),
                      MsgIcon::Warning);
        return false;
    }
    // A Skip pressed after the last recording was made still gives false.
    return !skip;
}

void makeFirstStartRecordings(const Paths& paths, MessageService& messages, QWidget* parent)
{
    const std::string program = EspeakSynthesizer::locate();
    // An empty path means espeak-ng was not found, so nothing is made and a warning explains the
    // fallback.
    if (program.empty()) {
        messages.show(parent, kCaption,
                      QStringLiteral("espeak-ng is not installed, so the on-screen test shows its texts without "
                                     "reading them aloud. Install espeak-ng, then run \"olppp-cli init\" to make "
                                     "the recordings, or copy the licensed recordings into the sound folder."),
                      MsgIcon::Warning);
        return;
    }
    EspeakSynthesizer synthesizer(program);
    // The result is not needed: failures have already been reported inside.
    makeRecordingsOnScreen(paths, synthesizer, messages, parent);
}

} // namespace olp::gui
