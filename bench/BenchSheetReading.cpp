// Reading answer sheets: one 850 x 1400 page prepared and read (all 169 zones), and a
// folder of 100 sheet images read by olppp-cli read-sheet.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "SheetFiller.h"
#include "core/app/ProgramFolder.h"
#include "core/scan/SheetReader.h"

namespace {

namespace fs = std::filesystem;

// A pencilled, noisy, slightly turned sheet, drawn once.
const olp::scan::RgbImage& spoiltSheet()
{
    // The lambda runs once, on the first call. Seed 2024 feeds both the generator and fillSheet,
    // so every run reads the same page.
    static const olp::scan::RgbImage page = [] {
        std::mt19937 rng(2024);
        const auto values = olp::test::randomValues(rng);
        const auto how = olp::test::realisticDegradation(rng);
        return olp::sheet::toRgbImage(
            olp::test::fillSheet(olp::test::sampleScanItems(), values.marks(), how, 2024, olp::test::sheetCodes()));
    }();
    return page;
}

void BM_PrepareAndReadSheet(benchmark::State& state)
{
    const auto& page = spoiltSheet();
    const auto layout = olp::test::sampleScanItems();
    for (auto _ : state) {
        // readSheet is given a fresh copy of the layout on every iteration.
        auto items = layout;
        const auto marks = olp::scan::PrepareImage(page);
        const auto reading = olp::scan::readSheet(marks, items);
        benchmark::DoNotOptimize(reading.Responses.data());
    }
}
BENCHMARK(BM_PrepareAndReadSheet)->Unit(benchmark::kMillisecond);

// The whole command: start-up, layout, decoding 100 PNG images, reading them.
void BM_CliReadsFolderOf100Sheets(benchmark::State& state)
{
    // The process id separates concurrent runs.
    const fs::path root = fs::temp_directory_path() / ("olppp-bench-sheets-" + std::to_string(::getpid()));
    const fs::path folder = root / "sheets";
    fs::create_directories(folder);
    olp::initialiseProgramFolder((root / "home").string(), olp::sampleFolder());
    // Seeds 0 to 99 give 100 different sheets; each seed drives both the values and the
    // degradation.
    for (unsigned seed = 0; seed < 100; ++seed) {
        std::mt19937 rng(seed);
        const auto values = olp::test::randomValues(rng);
        const auto how = olp::test::realisticDegradation(rng);
        olp::test::fillSheet(olp::test::sampleScanItems(), values.marks(), how, seed, olp::test::sheetCodes())
            .save(QString::fromStdString((folder / ("sheet" + std::to_string(seed) + ".png")).string()));
    }
    // The command's output is discarded, and a non-zero exit status marks the benchmark as failed.
    const std::string command = std::string(OLPPP_CLI) + " read-sheet --home " + (root / "home").string() + " " +
                                folder.string() + " > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("read-sheet failed");
    }
    std::error_code ec;
    // Cleanup ignores errors.
    fs::remove_all(root, ec);
}
BENCHMARK(BM_CliReadsFolderOf100Sheets)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
