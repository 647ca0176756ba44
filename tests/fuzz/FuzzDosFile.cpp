// The DOS data file (DATAOLP.PP) as the import reads it into the pretest database. Every
// byte of every imported field must come back from the database unchanged.

#include <cstdlib>
#include <filesystem>

#include "FuzzSupport.h"
#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/supervisor/DosImport.h"

using namespace olp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzz::scratchFolder();
    const std::string dataFile = folder + "/DATAOLP.PP";
    const std::string database = folder + "/OLPPPCln.db";
    const std::string_view bytes = fuzz::asText(data, size);
    fuzz::writeFile(dataFile, bytes);
    std::error_code ec;
    std::filesystem::remove(database, ec);
    PretestDatabase::createTemplate(database);
    DosImportResult result;
    try {
        result = importDosDataFile(dataFile, database);
    } catch (const Error&) {
        return 0; // refused with a message: fine
    }
    PretestDatabase db;
    db.open(database);
    const auto rows = db.rows();
    std::size_t row = 0;
    for (std::size_t at = 0; at + kDosRecordLength <= bytes.size(); at += kDosRecordLength) {
        const std::string_view record = bytes.substr(at, kDosRecordLength);
        if (record[0] == '\0')
            continue;
        const DosRecord expected = parseDosRecord(record);
        if (row >= rows.size() || !(rows[row].record == expected.record) || rows[row].edit != expected.edit ||
            rows[row].deleted != expected.deleted)
            std::abort(); // a byte was lost or changed on its way through the database
        ++row;
    }
    if (row != rows.size() || static_cast<int>(row) != result.imported)
        std::abort();
    return 0;
}
