#include "core/supervisor/DeleteNames.h"

#include "core/Error.h"
#include "core/records/RecordStore.h"

namespace olp {

DeleteNamesResult DeleteNames(RecordStore& records)
{
    DeleteNamesResult result;
    records.EditMode = false;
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
            record = before;
            throw Error("The name of client " + std::to_string(n) + " could not be deleted: " + e.text() +
                            "\nNames deleted before it: " + std::to_string(result.deleted) +
                            ". Nothing else was changed. Put right what the message says, then run Delete Names "
                            "again to delete the remaining names.",
                        e.where(), e.number());
        }
        ++result.deleted;
    }
    return result;
}

} // namespace olp
