/*
 * Times pretest scoring. RecordFolder writes 51 generated pretests to a temporary record file,
 * which is loaded into a RecordStore. Each timed pass loads the scoring tables from the sample
 * folder and scores, either once for the current record or once for every record in turn. Because
 * the tables are reloaded inside the timed loop, the cost of reading them is counted. RecordFolder
 * deletes its folder on destruction and ignores errors there.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "core/records/RecordFile.h"
#include "core/records/RecordStore.h"
#include "core/scoring/ScaleScoring.h"
#include "core/scoring/ScoringTables.h"
#include "core/testdef/TestDefinition.h"

namespace {

namespace fs = std::filesystem;

olp::ClientRecord randomPretest(std::mt19937& rng, int n)
{
    olp::ClientRecord r;
    r.Name = "Client " + std::to_string(n);
    r.SSN = std::to_string(100000 + n);
    r.Gender = std::to_string(1 + n % 2);
    r.Race = std::to_string(n % 7);
    r.TAdmin = "1";
    r.TotalArrests = std::to_string(n % 9);
    r.DomesticArrests = std::to_string(n % 3);
    std::string answers;
    for (int item = 1; item <= olp::kItemCount; ++item)
        answers += static_cast<char>('0' + rng() % (olp::TestSpec::choiceCountOfItem(item) + 1));
    r.Responses = answers;
    r.NameDeleted = "0";
    return r;
}

// A record file of 51 pretests in a temporary folder, removed at the end.
class RecordFolder
{
public:
    // A random-device number makes the folder name distinct per run.
    RecordFolder() : m_path(fs::temp_directory_path() / ("olppp-bench-" + std::to_string(std::random_device()())))
    {
        fs::create_directories(m_path);
        std::mt19937 rng(7);
        olp::RecordFile file(recordFile());
        for (int n = 1; n <= olp::RecordFile::kCapacity; ++n)
            file.writeRecord(n, randomPretest(rng, n));
    }
    ~RecordFolder()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing.
        fs::remove_all(m_path, ec);
    }
    std::string recordFile() const { return (m_path / "OLPPRE.DAT").string(); }

private:
    fs::path m_path;
};

// What the report driver does for one client: read the tables, then score.
void BM_LoadTablesAndScoreOneRecord(benchmark::State& state)
{
    RecordFolder folder;
    olp::RecordStore store;
    store.setRecordFile(folder.recordFile());
    store.LoadClientRecords();
    for (auto _ : state) {
        const olp::ScoringTables tables = olp::LoadScoringTables(OLPPP_SAMPLE_DIR);
        olp::ScoringState scores;
        benchmark::DoNotOptimize(olp::scoreCurrentRecord(scores, tables, store));
        benchmark::DoNotOptimize(scores.percentile);
    }
}
BENCHMARK(BM_LoadTablesAndScoreOneRecord);

void BM_ScoreFullRecordFile(benchmark::State& state)
{
    RecordFolder folder;
    olp::RecordStore store;
    store.setRecordFile(folder.recordFile());
    store.LoadClientRecords();
    for (auto _ : state) {
        // Each record is made current in turn from 1 to recordCount, and the tables are reloaded
        // for each one, as for a single client.
        for (int n = 1; n <= store.recordCount(); ++n) {
            store.setCurrentRecord(n);
            const olp::ScoringTables tables = olp::LoadScoringTables(OLPPP_SAMPLE_DIR);
            olp::ScoringState scores;
            olp::scoreCurrentRecord(scores, tables, store);
            benchmark::DoNotOptimize(scores.percentile);
        }
    }
    // Reporting iterations times the record count makes the rate read per record scored.
    state.SetItemsProcessed(state.iterations() * store.recordCount());
}
BENCHMARK(BM_ScoreFullRecordFile)->Unit(benchmark::kMillisecond);

} // namespace
