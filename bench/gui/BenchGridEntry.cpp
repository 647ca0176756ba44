// How long a whole answer sheet takes to key into the grid entry screen: 147 digit
// key presses handled and the screen repainted. A typist at ten keys a second leaves
// 100 ms a key; the screen must stay far below that.

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include "GuiTestSupport.h"
#include "gui/administer/frmNewEntry.h"
#include "gui/kit/ScreenHelpers.h"

using namespace olp;
using namespace olp::gui;

namespace {

// Builds a fixed answer string: item × 7 mod (highest + 1). Item 1 (highest 2) gives '1', and item
// 89 (highest 4) gives 623 % 5 = '3'.
std::string sheet()
{
    std::string s;
    for (int item = 1; item <= kItemCount; ++item) {
        const int highest = (item <= 88 || (item >= 122 && item <= 131)) ? 2 : 4;
        s += static_cast<char>('0' + (item * 7) % (highest + 1));
    }
    return s;
}

// Makes the position one past the last record current, then gives it a name, TAdmin "1" and all
// answers '0' before the screen opens.
void newClient(RecordStore& store)
{
    store.EditMode = false;
    store.setCurrentRecord(store.recordCount() + 1);
    ClientRecord& r = store.current();
    r.Name = "BENCH CLIENT";
    r.TAdmin = "1";
    r.Responses = std::string(kItemCount, '0');
}

void BM_KeyWholeSheet(benchmark::State& state)
{
    test::TestHome home;
    const std::string keys = sheet();
    for (auto _ : state) {
        // Timing is paused while the client and screen are prepared, so only the 147 key presses
        // and the final repaint are measured. The form is destroyed at the end of each pass.
        state.PauseTiming();
        newClient(home.session->records);
        frmNewEntry form(*home.services);
        form.show();
        QApplication::processEvents();
        state.ResumeTiming();
        for (char c : keys) {
            // The key code is Key_0 plus the digit, and the event text is the same digit.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QLatin1Char(c)));
            QApplication::sendEvent(form.focusWidget(), &press);
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.answerBuffer());
    }
    // Reporting iterations times the item count gives a rate per key.
    state.SetItemsProcessed(state.iterations() * kItemCount);
}
BENCHMARK(BM_KeyWholeSheet)->Unit(benchmark::kMillisecond);

void BM_OpenScreen(benchmark::State& state)
{
    test::TestHome home;
    for (auto _ : state) {
        // Here the client setup, building the screen and its first paint are all timed together.
        newClient(home.session->records);
        frmNewEntry form(*home.services);
        form.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenScreen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is used unless one is already set, and the QApplication exists before
    // any benchmark creates a widget.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyProgramLook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
