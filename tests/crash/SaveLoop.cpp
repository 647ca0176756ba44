// Saves clients in a loop, the way the screens do, until it is killed. The crash test
// starts it, kills it at a random moment and checks what it left.
//
//   SaveLoop HOME SEED
//
// Prints "ready" once the program folder is open, then saves for ever; after each save
// returns it appends "n generation" to HOME/completed.log and flushes it to disk.

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <random>
#include <unistd.h>

#include "SaveLoopRecords.h"
#include "core/Error.h"
#include "core/app/Session.h"

using namespace olp;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: SaveLoop HOME SEED\n";
        return 2;
    }
    const std::string home = argv[1];
    const std::string logPath = home + "/completed.log";
    try {
        Session session(home);
        session.deriveFolders();
        session.loadRecordFile(Mode::Pretest);
        session.openPretestDatabase();
        RecordStore& store = session.records;

        std::uint64_t generation = 0;
        crash::completedSaves(logPath, &generation);
        for (int n = 1; n <= store.recordCount(); ++n)
            if (const auto g = crash::generationOf(n, store.entry(n)); g && *g > generation)
                generation = *g;

        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log < 0) {
            std::cerr << "SaveLoop: cannot open " << logPath << "\n";
            return 1;
        }
        std::cout << "ready" << std::endl;

        std::mt19937_64 random(std::stoull(argv[2]));
        for (;;) {
            ++generation;
            const bool add = store.recordCount() == 0 || (!store.isFull() && random() % 3 != 0);
            const int n = add ? store.recordCount() + 1 : static_cast<int>(random() % store.recordCount()) + 1;
            store.EditMode = !add;
            store.setCurrentRecord(n);
            const ClientRecord before = store.current();
            store.current() = crash::loopRecord(n, generation);
            try {
                store.SaveClientRecord(n);
            } catch (const Error& e) {
                store.current() = before;
                std::cerr << "SaveLoop: " << e.text() << "\n";
                return 1;
            }
            if (add)
                store.CommitNewRecord();
            const std::string line = std::to_string(n) + " " + std::to_string(generation) + "\n";
            if (::write(log, line.data(), line.size()) != static_cast<ssize_t>(line.size()) || ::fsync(log) != 0)
                return 1;
        }
    } catch (const Error& e) {
        std::cerr << "SaveLoop: " << e.text() << "\n";
        return 1;
    }
}
