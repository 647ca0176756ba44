// How long the on-screen test takes to move from one item to the next: the client's
// Down and Enter handled, the answer filed, the next item filled in and the screen
// repainted, for all 147 items. The next item must appear within a frame of the key
// (16 ms at 60 Hz); the aim is under 2 ms an item. Starting a sound must never add
// to it, so the real player (which loads and plays on Qt's own thread) is measured too.

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include "OnScreenTestSupport.h"
#include "gui/kit/ScreenHelpers.h"
#include "gui/onscreen/QtSoundPlayer.h"
#include "gui/onscreen/frmPresentQA.h"

using namespace olp;
using namespace olp::gui;

namespace {

void press(int key)
{
    QWidget* target = QApplication::focusWidget();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

void runWholeTest(benchmark::State& state, bool realPlayer)
{
    test::TestHome home;
    test::writeRecordings(*home.session);
    test::RecordingSoundPlayer silent;
    QtSoundPlayer speaker;
    home.services->setSoundPlayer(realPlayer ? static_cast<SoundPlayer&>(speaker) : silent);
    for (auto _ : state) {
        state.PauseTiming();
        home.session->records.LoadClientRecords();
        test::newClient(*home.session);
        frmPresentQA screen(*home.services);
        screen.resize(1024, 768);
        screen.show();
        QApplication::setActiveWindow(&screen);
        QApplication::processEvents();
        press(Qt::Key_Return); // general instructions
        press(Qt::Key_Return); // section 1 instructions
        QApplication::processEvents();
        state.ResumeTiming();
        for (int item = 1; item <= 147; ++item) {
            press(Qt::Key_Down);
            press(Qt::Key_Return);
            // A new section's instructions are passed with Enter, as the client would.
            if (screen.isVisible() && QApplication::focusWidget() &&
                QApplication::focusWidget()->objectName() == QStringLiteral("txtInstructions"))
                press(Qt::Key_Return);
            QApplication::processEvents(); // the repaint that shows the next item
        }
        if (screen.isVisible())
            state.SkipWithError("the test did not finish");
    }
    state.SetItemsProcessed(state.iterations() * 147);
}

void BM_MoveThroughAllItems(benchmark::State& state)
{
    runWholeTest(state, false);
}
BENCHMARK(BM_MoveThroughAllItems)->Unit(benchmark::kMillisecond);

void BM_MoveThroughAllItemsWithTheRealPlayer(benchmark::State& state)
{
    runWholeTest(state, true);
}
BENCHMARK(BM_MoveThroughAllItemsWithTheRealPlayer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyProgramLook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
