/*
 * Measures getting client data out of the program. A temporary program folder has its pretest
 * database filled with 100,000 generated clients. That folder is timed through the full scored
 * export and through a bare sqlite3 CSV dump of the same table, as a floor. A third benchmark
 * scores 10,000 generated pretest and posttest pairs and computes the outcome figures. bigHome()
 * builds the folder on first use, so both database benchmarks share one fill, and its static
 * object removes the folder at program exit.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/dataout/ClientExport.h"
#include "core/dataout/Outcomes.h"
#include "core/scoring/ScoringTables.h"

namespace {

constexpr int kDatabaseClients = 100000;
constexpr int kOutcomePairs = 10000;

// Every field except the answers is derived from n by remainders, so client 7 gets age 18+7=25,
// gender "2" and race "0". Only the 147 answers draw on the generator, one draw per item, so the
// result depends on the seed and on the order of calls.
olp::ClientRecord randomClient(std::mt19937& random, int n)
{
    olp::ClientRecord r;
    r.Name = "CLIENT " + std::to_string(n);
    r.SSN = std::to_string(100000000 + n);
    r.Age = std::to_string(18 + n % 50);
    r.Gender = std::to_string(1 + n % 2);
    r.Race = std::to_string(n % 7);
    r.Education = std::to_string(n % 9);
    r.Marital = std::to_string(n % 6);
    r.TestDate = "01/02/2024";
    r.TAdmin = "1";
    r.FirstConviction = std::to_string(15 + n % 20);
    r.TotalArrests = std::to_string(n % 6);
    r.DomesticArrests = std::to_string(n % 3);
    r.AlcoholArrests = std::to_string(n % 4);
    r.DrugArrests = std::to_string(n % 2);
    r.AssaultArrests = std::to_string(n % 3);
    std::string answers;
    for (int item = 1; item <= 147; ++item) {
        // Items 1 to 88 and 122 to 131 have two choices and the rest have four, so answers run
        // from '1' to '2' or from '1' to '4'.
        const int choices = item <= 88 || (item >= 122 && item <= 131) ? 2 : 4;
        answers += static_cast<char>('1' + random() % static_cast<unsigned>(choices));
    }
    r.Responses = answers;
    return r;
}

// A program folder from the sample set whose pretest database holds 100,000 clients;
// made once per run.
class BigHome
{
public:
    BigHome()
    {
        // The process id keeps concurrent runs apart, and remove_all clears anything left by an
        // earlier run that had the same id.
        m_path = std::filesystem::temp_directory_path() / ("olppp-bench-dataout-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_path);
        olp::initialiseProgramFolder(m_path.string(), olp::sampleFolder());
        session = std::make_unique<olp::Session>(m_path.string());
        session->deriveFolders();
        session->codes.LoadCodeTables();
        session->ensurePretestDatabase();
        session->openPretestDatabase();
        std::mt19937 random(11);
        // One transaction wraps all 100,000 inserts and is committed only after the loop, so the
        // rows go in as a single batch.
        olp::PretestDatabase::Transaction transaction(session->database);
        for (int n = 1; n <= kDatabaseClients; ++n)
            session->database.addRow(randomClient(random, n));
        transaction.commit();
    }
    ~BigHome()
    {
        // The session is destroyed before the folder is deleted, so whatever it holds open in that
        // folder is released first; the error_code overload keeps the destructor from throwing.
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

    std::unique_ptr<olp::Session> session;

private:
    std::filesystem::path m_path;
};

BigHome& bigHome()
{
    // This function-local static is built on the first call, shared by every caller, and destroyed
    // at program exit.
    static BigHome home;
    return home;
}

void BM_ExportDatabase(benchmark::State& state)
{
    BigHome& home = bigHome();
    olp::ExportSummary last;
    // Only the last iteration's summary is kept, so the counters report that one run's row count
    // and phase times.
    for (auto _ : state)
        last = olp::exportClients(*home.session, {olp::ExportSource::Database, home.file("export.csv"), false, false});
    state.counters["clients"] = last.rows;
    state.counters["reading_s"] = last.readingSeconds;
    state.counters["scoring_s"] = last.scoringSeconds;
    state.counters["writing_s"] = last.writingSeconds;
}
BENCHMARK(BM_ExportDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same table dumped by the sqlite3 shell, without scores: the floor to compare with.
void BM_SqliteCsvDump(benchmark::State& state)
{
    BigHome& home = bigHome();
    // Both paths are wrapped in single quotes for the shell, and the CSV goes to dump.csv in the
    // same folder. A non-zero exit status ends the benchmark with an error.
    const std::string command = "sqlite3 -csv -header '" + home.session->paths.pretestDatabase +
                                "' 'SELECT * FROM ClientTable' > '" + home.file("dump.csv") + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_SqliteCsvDump)->Unit(benchmark::kMillisecond)->Iterations(3);

// Scoring 10,000 posttests with their pretests as the outcomes do, then the figures.
void BM_Outcomes(benchmark::State& state)
{
    // The tables and all pairs are built before the timed loop, so only scoring and
    // computeOutcomes are measured.
    const olp::ScoringTables tables = olp::LoadScoringTables(olp::sampleFolder());
    std::mt19937 random(5);
    std::vector<std::pair<olp::ClientRecord, olp::ClientRecord>> clients;
    for (int n = 1; n <= kOutcomePairs; ++n) {
        olp::ClientRecord pre = randomClient(random, n);
        // The posttest is drawn right after its pretest from the same generator, so its answers
        // differ while its demographics match; its name is then copied from the pretest and TAdmin
        // set to "2".
        olp::ClientRecord post = randomClient(random, n);
        post.Name = pre.Name;
        post.TAdmin = "2";
        clients.emplace_back(pre, post);
    }
    for (auto _ : state) {
        std::vector<olp::OutcomePair> pairs;
        pairs.reserve(clients.size());
        for (const auto& [pre, post] : clients) {
            const olp::ClientScores scores = olp::scoreClient(tables, post, &pre, 1);
            pairs.push_back({scores.pretest, scores.own});
        }
        // DoNotOptimize keeps the computed outcomes from being discarded as unused.
        benchmark::DoNotOptimize(olp::computeOutcomes(pairs));
    }
    state.counters["pairs"] = kOutcomePairs;
}
BENCHMARK(BM_Outcomes)->Unit(benchmark::kMillisecond);

} // namespace
