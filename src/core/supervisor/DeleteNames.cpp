/*
 * Deletes client names across the record list, saving each record as it goes, then writes one
 * audit entry naming the record numbers whose names went. Records are numbered from 1, and a
 * record whose NameDeleted is anything but "0" counts as skipped.
 */
#include "core/supervisor/DeleteNames.h"

#include "core/Error.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordStore.h"

namespace olp {

DeleteNamesResult deleteNames(RecordStore& records)
{
    DeleteNamesResult result;
    std::string numbers;
    records.EditMode = false;
    // recordCount() is read again on every pass.
    for (int n = 1; n <= records.recordCount(); ++n) {
        ClientRecord& record = records.entry(n);
        if (record.NameDeleted != "0") {
            ++result.skipped;
            continue;
        }
        const ClientRecord before = record;
        record.Name = kDeletedName;
        record.NameDeleted = "1";
        try {
            records.SaveClientRecord(n);
        } catch (const Error& e) {
            // The record in memory is put back so that it matches what was last saved.
            record = before;
            throw Error("The name of client " + std::to_string(n) + " could not be deleted: " + e.text() +
                            "\nNames deleted before it: " + std::to_string(result.deleted) +
                            ". Nothing else was changed. Put right what the message says, then run Delete Names "
                            "again to delete the remaining names.",
                        e.where(), e.number());
        }
        ++result.deleted;
        // Collects the numbers as "2, 5, 7" for the audit entry.
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
    }
    // The trail tells that names went, and from which records; never the names.
    PretestDatabase* database = records.database();
    // Only a run that deleted at least one name, with the pretest database open, writes an entry;
    // a run that only skipped leaves none.
    if (result.deleted > 0 && database && database->isOpen()) {
        try {
            database->appendAudit("delete names", 0, {},
                                  std::to_string(result.deleted) + " names deleted in " + records.recordFilePath() +
                                      " (records " + numbers + ")");
        } catch (const Error& e) {
            // The names are already saved when this fails, so the message says so instead of
            // reporting that nothing was done.
            throw Error("The names were deleted (" + std::to_string(result.deleted) +
                            "), but the audit trail could not record it: " + e.text(),
                        e.where(), e.number());
        }
    }
    return result;
}

} // namespace olp
