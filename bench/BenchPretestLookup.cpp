// A posttest's lookup of its pretest by ID in a ClientTable of 100,000 rows, on this
// computer's file and on the server.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "BenchServer.h"
#include "core/records/PretestDatabase.h"
#include "core/store/ServerClientStore.h"

using namespace olp;

namespace {

constexpr int kRows = 100000;

// All kRows rows go in under one transaction. Their SSNs run from 500001 to 600000, and each row's
// 147 answers repeat one character, '1' + i % 4.
void fill(PretestDatabase& db)
{
    PretestDatabase::Transaction transaction(db);
    for (int i = 1; i <= kRows; ++i) {
        ClientRecord r;
        r.Name = "CLIENT " + std::to_string(i);
        r.SSN = std::to_string(500000 + i);
        r.TAdmin = "1";
        r.Responses = std::string(147, static_cast<char>('1' + i % 4));
        db.addRow(r);
    }
    transaction.commit();
}

void lookUp(benchmark::State& state, PretestDatabase& db)
{
    std::mt19937 random(7);
    for (auto _ : state) {
        // 500000 + 1 + random() % kRows spans exactly the filled SSNs. The fixed seed 7 gives both
        // stores the same sequence of lookups.
        const auto row = db.findFirstBySSN(std::to_string(500000 + 1 + random() % kRows));
        if (!row)
            state.SkipWithError("a pretest was not found");
        benchmark::DoNotOptimize(row);
    }
}

struct FileStore
{
    FileStore()
    {
        // A random-device number in the folder name keeps separate runs from colliding.
        folder = std::filesystem::temp_directory_path() / ("olppp-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        PretestDatabase::createTemplate((folder / "OLPPPCln.db").string());
        db.open((folder / "OLPPPCln.db").string());
        fill(db);
    }
    ~FileStore()
    {
        db.close();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    PretestDatabase db;
};

struct ServerStore
{
    ServerStore()
    {
        folder = std::filesystem::temp_directory_path() / ("olppp-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        // The store schema is set up before the database is opened on the server. Members are
        // destroyed in reverse order after the destructor body runs, so the server is the last
        // thing torn down.
        ServerClientStore::setUp(server.settings(), {});
        db.openServer(server.settings(), folder.string());
        fill(db);
    }
    ~ServerStore()
    {
        db.close();
        std::filesystem::remove_all(folder);
    }
    bench::BenchServer server;
    std::filesystem::path folder;
    PretestDatabase db;
};

void BM_LookupPretestInFile(benchmark::State& state)
{
    static FileStore store;
    lookUp(state, store.db);
}
BENCHMARK(BM_LookupPretestInFile)->Unit(benchmark::kMicrosecond);

void BM_LookupPretestOnServer(benchmark::State& state)
{
    // The store is held through a pointer so that a server failure can be caught here; after a
    // throw it stays null, and the next call tries again.
    static std::unique_ptr<ServerStore> store;
    if (!store) {
        try {
            store = std::make_unique<ServerStore>();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            // After the error, the empty loop lets the state run out before returning.
            for (auto _ : state) {
            }
            return;
        }
    }
    lookUp(state, store->db);
}
BENCHMARK(BM_LookupPretestOnServer)->Unit(benchmark::kMicrosecond);

} // namespace
