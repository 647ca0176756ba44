#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <unistd.h>

#include "core/app/ProgramFolder.h"
#include "core/app/Session.h"
#include "core/records/RecordFile.h"
#include "core/reports/ReportDriver.h"
#include "core/supervisor/ReportBatch.h"

namespace {

// A program folder from the sample set with a full pretest record file of 51 clients.
class FullHome
{
public:
    FullHome()
    {
        m_path = std::filesystem::temp_directory_path() / ("olppp-bench-report-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_path);
        olp::initialiseProgramFolder(m_path.string(), olp::sampleFolder());
        session = std::make_unique<olp::Session>(m_path.string());
        session->deriveFolders();
        session->codes.LoadCodeTables();
        std::mt19937 random(7);
        olp::RecordFile file(session->paths.pretestFile);
        olp::RecordFile posttests(session->paths.posttestFile);
        for (int n = 1; n <= olp::RecordFile::kCapacity; ++n) {
            olp::ClientRecord r;
            r.Name = "CLIENT " + std::to_string(n);
            r.SSN = std::to_string(100000 + n);
            r.Age = "30";
            r.Gender = std::to_string(1 + n % 2);
            r.Race = std::to_string(n % 7);
            r.Education = std::to_string(n % 9);
            r.Marital = std::to_string(n % 6);
            r.TestDate = "01/02/2024";
            r.TAdmin = "1";
            r.TotalArrests = std::to_string(n % 6);
            r.AlcoholArrests = std::to_string(n % 3);
            std::string answers;
            for (int item = 1; item <= 147; ++item) {
                const int choices = item <= 88 || (item >= 122 && item <= 131) ? 2 : 4;
                answers += static_cast<char>('1' + random() % choices);
            }
            r.Responses = answers;
            file.writeRecord(n, r);
            // The same client's posttest, some answers later.
            r.TAdmin = "2";
            r.TestDate = "04/02/2024";
            std::shuffle(answers.begin() + 88, answers.begin() + 121, random);
            r.Responses = answers;
            posttests.writeRecord(n, r);
        }
        session->loadRecordFile(olp::Mode::Pretest);
    }
    ~FullHome()
    {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

    std::unique_ptr<olp::Session> session;

private:
    std::filesystem::path m_path;
};

void BM_ProduceReportOneClient(benchmark::State& state)
{
    FullHome home;
    home.session->records.setCurrentRecord(1);
    for (auto _ : state)
        olp::ProduceReport(*home.session, {false, true, false});
}
BENCHMARK(BM_ProduceReportOneClient)->Unit(benchmark::kMillisecond);

void BM_ProduceReportAllClients(benchmark::State& state)
{
    FullHome home;
    for (auto _ : state)
        for (int n = 1; n <= home.session->records.recordCount(); ++n) {
            home.session->records.setCurrentRecord(n);
            olp::ProduceReport(*home.session, {false, true, false});
        }
}
BENCHMARK(BM_ProduceReportAllClients)->Unit(benchmark::kMillisecond);

// One posttest client a run, with all three parts: the posttest report, the summary
// and the comparison with the client's pretest. Time per iteration is per client.
void BM_ProduceReportPerClientAllParts(benchmark::State& state)
{
    FullHome home;
    olp::Session& session = *home.session;
    const auto pretests = olp::RecordFile(session.paths.pretestFile).readAll();
    session.loadRecordFile(olp::Mode::Posttest);
    auto reportClient = [&](int n) {
        session.records.setCurrentRecord(n);
        session.records.pretestCopy = pretests[static_cast<std::size_t>(n - 1)];
        olp::ProduceReport(session, {true, true, true});
    };
    // A posttest's first report stores the carried score (a durable save of the
    // record); the reports after it change nothing in the record file.
    for (int n = 1; n <= session.records.recordCount(); ++n)
        reportClient(n);
    int n = 0;
    for (auto _ : state) {
        n = n % session.records.recordCount() + 1;
        reportClient(n);
    }
}
BENCHMARK(BM_ProduceReportPerClientAllParts)->Unit(benchmark::kMicrosecond);

// "Print all clients' reports" up to the printer: every client's report produced and
// kept in its numbered copy, then each copy put back and read as the printer reads it.
// Staff wait through this before the first sheet comes out: it must stay under 0.1 s.
void BM_PrintAllWithoutPrinter(benchmark::State& state)
{
    FullHome home;
    for (auto _ : state) {
        olp::ReportBatch batch(*home.session, {false, true, false});
        for (int n = 1; n <= home.session->records.recordCount(); ++n)
            batch.produce(n);
        for (int k = 1; k <= batch.size(); ++k) {
            batch.restore(k);
            benchmark::DoNotOptimize(olp::LoadReportText(home.session->paths.reportFile));
        }
    }
}
BENCHMARK(BM_PrintAllWithoutPrinter)->Unit(benchmark::kMillisecond);

} // namespace
