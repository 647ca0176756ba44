// Several desks (processes) saving pretests at once on one local server, then one desk
// on this computer's file for comparison: lost, duplicated and out-of-order saves, and
// the 50th and 99th percentile of a save.
//
//   LoadDesks [DESKS [SAVES]]      (default 4 desks, 1000 saves each)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchServer.h"
#include "core/app/Session.h"
#include "core/app/Settings.h"
#include "core/store/ServerClientStore.h"

using namespace olp;
namespace fs = std::filesystem;

namespace {

// A pid of -1 or a null input means the desk did not start; log is the file where the desk writes
// its save times.
struct Desk
{
    pid_t pid = -1;
    FILE* input = nullptr;
    std::string log;
};

// Forks a child whose stdin and stdout are the pipes, then runs the desk-saves program with the
// home, save count, ID prefix and log path. The write end is kept as input only if the child's
// first line is exactly "ready\n", so a null input marks any failure.
Desk startDesk(const std::string& home, int saves, const std::string& prefix)
{
    Desk desk;
    desk.log = home + "/saves.log";
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
        return desk;
    desk.pid = ::fork();
    if (desk.pid == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        const std::string count = std::to_string(saves);
        ::execl(OLPPP_DESK_SAVES, OLPPP_DESK_SAVES, home.c_str(), count.c_str(), prefix.c_str(), desk.log.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    FILE* output = ::fdopen(fromChild[0], "r");
    char line[64] = {};
    if (std::fgets(line, sizeof line, output) && std::string(line) == "ready\n")
        desk.input = ::fdopen(toChild[1], "w");
    // Closing the read end means nothing the desk prints after "ready" is read.
    std::fclose(output);
    return desk;
}

// All three path keys point at the home, and the server settings are then written to the same
// olppp.ini.
void makeHome(const std::string& home, const ServerSettings& server)
{
    fs::create_directories(home);
    Settings settings(home + "/olppp.ini");
    for (const char* key : {"FilePath", "NetPath", "SndPath"})
        settings.write("Path", key, home);
    server.write(settings);
}

// Returns the sorted value at index round(p × (n−1)); with 1000 values and p = 0.99 that is index
// lround(989.01) = 989. Values are taken by value, so the sort leaves the caller's vector alone,
// and an empty vector gives 0.
long percentile(std::vector<long> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[std::min(at, values.size() - 1)];
}

// Runs the desks at once; returns the save times in microseconds, or empty on failure.
std::vector<long> runDesks(const std::vector<std::string>& homes, int saves)
{
    std::vector<Desk> desks;
    for (std::size_t i = 0; i < homes.size(); ++i)
        desks.push_back(startDesk(homes[i], saves, std::string(1, static_cast<char>('A' + i))));
    for (auto& d : desks)
        if (!d.input) {
            std::cerr << "a desk did not start\n";
            return {};
        }
    // "go" is sent only once every desk has reported ready, so the saves start together. fclose
    // flushes it and closes the desk's stdin.
    for (auto& d : desks) {
        std::fputs("go\n", d.input);
        std::fclose(d.input);
    }
    bool ok = true;
    // waitpid is called for every desk even after a failure, so no child is left unreaped.
    for (auto& d : desks) {
        int status = 0;
        ::waitpid(d.pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!ok) {
        std::cerr << "a desk failed\n";
        return {};
    }
    std::vector<long> times;
    for (auto& d : desks) {
        std::ifstream in(d.log);
        std::string id;
        long micros = 0;
        // Each log line holds an ID followed by a save time in microseconds.
        while (in >> id >> micros)
            times.push_back(micros);
    }
    return times;
}

// Lost, duplicated, and out of each desk's order, as ClientTable holds the rows.
void checkRows(PretestDatabase& db, int desks, int saves)
{
    std::set<std::string> seen;
    std::map<char, int> next;
    int duplicated = 0;
    int outOfOrder = 0;
    const auto rows = db.rows();
    for (const auto& row : rows) {
        // An ID is the desk letter followed by a number, so "A17" is save 17 of desk A. A failed
        // insert into seen counts as a duplicate.
        const std::string id = row.record.SSN.trimmed();
        duplicated += !seen.insert(id).second;
        const int number = std::stoi(id.substr(1));
        // next starts at 0, so the first row expected from each desk is 1. A missing row also
        // shows up here once, as a jump.
        outOfOrder += number != next[id[0]] + 1;
        next[id[0]] = number;
    }
    const long expected = static_cast<long>(desks) * saves;
    // Rows lost are the expected count minus the distinct IDs, clamped at zero.
    std::cout << "rows: " << rows.size() << " of " << expected
              << ", lost: " << std::max(0L, expected - static_cast<long>(seen.size())) << ", duplicated: " << duplicated
              << ", out of a desk's order: " << outOfOrder << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Without arguments the run uses 4 desks of 1000 saves each.
    const int desks = argc > 1 ? std::stoi(argv[1]) : 4;
    const int saves = argc > 2 ? std::stoi(argv[2]) : 1000;
    const fs::path root = fs::temp_directory_path() / ("olppp-load-" + std::to_string(::getpid()));
    try {
        bench::BenchServer server;
        ServerClientStore::setUp(server.settings(), {});
        std::vector<std::string> homes;
        for (int i = 0; i < desks; ++i) {
            homes.push_back((root / ("desk" + std::to_string(i + 1))).string());
            // Each desk's home is written with an empty desk name.
            ServerSettings s = server.settings("");
            makeHome(homes.back(), s);
        }
        const auto times = runDesks(homes, saves);
        if (times.empty())
            return 1;
        std::cout << desks << " desks x " << saves << " saves on one server: save p50 "
                  << percentile(times, 0.5) / 1000.0 << " ms, p99 " << percentile(times, 0.99) / 1000.0 << " ms\n";
        {
            PretestDatabase db;
            db.openServerForReading(server.settings());
            checkRows(db, desks, saves);
        }

        const std::string fileHome = (root / "file").string();
        // Default-constructed server settings are written for the single-desk run, and the
        // database file is created before that desk starts.
        ServerSettings fileSettings;
        makeHome(fileHome, fileSettings);
        PretestDatabase::createTemplate(fileHome + "/OLPPPCln.db");
        const auto fileTimes = runDesks({fileHome}, saves);
        if (fileTimes.empty())
            return 1;
        std::cout << "1 desk x " << saves << " saves on this computer's file: save p50 "
                  << percentile(fileTimes, 0.5) / 1000.0 << " ms, p99 " << percentile(fileTimes, 0.99) / 1000.0
                  << " ms\n";
        PretestDatabase db;
        db.openForReading(fileHome + "/OLPPPCln.db");
        checkRows(db, 1, saves);
    } catch (const std::exception& e) {
        std::cerr << "LoadDesks: " << e.what() << "\n";
        // The temporary homes are removed on failure as well.
        fs::remove_all(root);
        return 1;
    }
    fs::remove_all(root);
    return 0;
}
