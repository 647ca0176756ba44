// The pretest database file, read as olppp-cli reads it and opened as the program opens
// it, with a save into it.

#include "FuzzSupport.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"

using namespace olp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::scratchFolder() + "/OLPPPCln.db";
    std::filesystem::remove(path + "-journal");
    fuzz::writeFile(path, fuzz::asText(data, size));
    try {
        PretestDatabase reader;
        reader.openForReading(path);
        for (const auto& row : reader.rows())
            (void)reader.findFirstBySSN(row.record.SSN.str());
        (void)reader.saveMark();
    } catch (const Error&) {
    }
    try {
        PretestDatabase db;
        db.open(path);
        ClientRecord record;
        record.SSN = "123";
        record.TAdmin = "1";
        PretestDatabase::Transaction transaction(db);
        db.addRow(record);
        db.updateFirstBySSN(record);
        transaction.setSaveMark(7);
        transaction.commit();
        (void)db.readSaveMark(path);
    } catch (const Error&) {
    }
    return 0;
}
