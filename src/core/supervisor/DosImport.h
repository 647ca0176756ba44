#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/records/ClientRecord.h"

namespace olp {

class PretestDatabase;

// One client of the DOS version's data file: 215 bytes, the client record's fields up
// to the responses, then the edit and delete flags.
constexpr std::size_t kDosRecordLength = 215;

struct DosRecord
{
    ClientRecord record; // EditCount, NameDeleted and CarriedScore stay blank
    std::string edit;
    std::string deleted;
};

// The fields of one 215-byte record, copied as they stand.
DosRecord parseDosRecord(std::string_view bytes);

struct DosImportResult
{
    int imported = 0;
    int skipped = 0;               // records whose name starts with a zero byte
    std::size_t leftoverBytes = 0; // a tail too short for a whole record
};

// Adds every whole record of `dataFile` whose name does not start with a zero byte as
// a new row of ClientTable, in file order, in one transaction: all rows land or none
// does. Throws Error when the file cannot be read or the database refuses a row.
DosImportResult importDosRecords(const std::string& dataFile, PretestDatabase& database);

// The import step as start-up runs it, before the program holds the pretest database:
// opens the database at `databasePath` for the import alone, imports, closes it. A
// database that is held elsewhere or cannot be written throws and is left unchanged.
DosImportResult importDosDataFile(const std::string& dataFile, const std::string& databasePath);

// The outside converter that turns the DOS database into the data file, and the two
// programs it uses; an installation places them in the program folder.
inline constexpr const char* kDosConverter = "importDB.bat";
inline constexpr const char* kDosConverterHelpers[] = {"newdbfil.exe", "proisamd.exe"};
// What the converter leaves in the drive folder.
inline constexpr const char* kDosDataFile = "DATAOLP.PP";

enum class ConversionOutcome
{
    Converted,        // the converter ran and ended without error
    ConverterMissing, // no converter in the program folder
    Failed            // it could not be copied or started, failed, or ran too long
};

struct ConversionResult
{
    ConversionOutcome outcome = ConversionOutcome::Failed;
    std::string message; // for the user, when not converted
};

// Copies the converter and its helpers from the program folder into `driveFolder`
// and runs the copy there: directly, without a shell, with no arguments and no input,
// its output discarded. A converter still running after `limit` is stopped with
// everything it started. `whileWaiting` is called now and then while it runs.
ConversionResult runDosConversion(const std::string& programFolder, const std::string& driveFolder,
                                  std::chrono::milliseconds limit, const std::function<void()>& whileWaiting = {});

} // namespace olp
