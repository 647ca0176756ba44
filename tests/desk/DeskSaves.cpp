// One desk adding pretests the way the screens do, for the tests and the load program
// that run several desks at once on one server.
//
//   DeskSaves HOME COUNT PREFIX OUT
//
// Opens HOME as the program does, prints "ready", waits for a line on its input, then
// adds COUNT pretests with the IDs PREFIX1, PREFIX2, ... (a full record file is started
// afresh, as staff do). Each save that returns adds "<ID> <microseconds>" to OUT.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "core/Error.h"
#include "core/app/Session.h"

using namespace olp;

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: DeskSaves HOME COUNT PREFIX OUT\n";
        return 2;
    }
    const std::string home = argv[1];
    const int count = std::stoi(argv[2]);
    const std::string prefix = argv[3];
    std::ofstream out(argv[4], std::ios::app);
    try {
        Session session(home);
        session.deriveFolders();
        session.openPretestDatabase();
        session.loadRecordFile(Mode::Pretest);
        RecordStore& store = session.records;
        std::cout << "ready" << std::endl;
        std::string go;
        std::getline(std::cin, go);

        for (int i = 1; i <= count; ++i) {
            if (store.isFull()) {
                std::filesystem::remove(session.paths.pretestFile);
                session.loadRecordFile(Mode::Pretest);
            }
            const int n = store.recordCount() + 1;
            store.EditMode = false;
            store.setCurrentRecord(n);
            ClientRecord& r = store.current();
            r = ClientRecord{};
            r.Name = "Client " + prefix + std::to_string(i);
            r.SSN = prefix + std::to_string(i);
            r.Age = "30";
            r.Gender = "1";
            r.Race = "1";
            r.Education = "2";
            r.Marital = "1";
            r.TestDate = "12/13/2026";
            r.TAdmin = "1";
            r.Responses = std::string(147, static_cast<char>('1' + i % 4));
            const auto started = std::chrono::steady_clock::now();
            store.SaveClientRecord(n);
            const auto took = std::chrono::steady_clock::now() - started;
            store.CommitNewRecord();
            out << prefix << i << ' ' << std::chrono::duration_cast<std::chrono::microseconds>(took).count() << '\n';
        }
        out.flush();
        return out ? 0 : 1;
    } catch (const Error& e) {
        std::cerr << "DeskSaves: " << e.text() << "\n";
        return 1;
    }
}
