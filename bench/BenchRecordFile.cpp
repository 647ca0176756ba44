#include <benchmark/benchmark.h>
#include <filesystem>

#include "core/records/RecordFile.h"

// Saving one record rewrites a full 51-record file through a flushed temporary file;
// this measures what a save costs staff at the end of every screen.
static void BM_SaveRecordInFullFile(benchmark::State& state)
{
    const auto dir = std::filesystem::temp_directory_path() / "olppp-bench-records";
    std::filesystem::create_directories(dir);
    olp::RecordFile file((dir / "OLPPRE.DAT").string());
    olp::ClientRecord record;
    record.Responses = std::string(147, '1');
    for (int n = 1; n <= olp::RecordFile::kCapacity; ++n)
        file.writeRecord(n, record);
    int n = 0;
    for (auto _ : state) {
        record.Name = "Client " + std::to_string(n);
        file.writeRecord(n % olp::RecordFile::kCapacity + 1, record);
        ++n;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveRecordInFullFile);

static void BM_LoadFullFile(benchmark::State& state)
{
    const auto dir = std::filesystem::temp_directory_path() / "olppp-bench-load";
    std::filesystem::create_directories(dir);
    olp::RecordFile file((dir / "OLPPRE.DAT").string());
    for (int n = 1; n <= olp::RecordFile::kCapacity; ++n)
        file.writeRecord(n, olp::ClientRecord{});
    for (auto _ : state)
        benchmark::DoNotOptimize(file.readAll());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadFullFile);
