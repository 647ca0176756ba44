#pragma once

#include <string>

namespace olp {

class RecordStore;

// What a deleted name reads as. A fixed text and not a coded form of the name, so
// that nothing of the name can be read back; clients stay apart by record number.
inline constexpr const char* kDeletedName = "NAME DELETED";

struct DeleteNamesResult
{
    int deleted = 0; // names deleted by this run
    int skipped = 0; // records whose name had been deleted before
};

// Deletes the name of every record of the list whose NameDeleted is "0": the name
// becomes kDeletedName, NameDeleted becomes "1", and the record is saved with
// SaveClientRecord (which leaves the pretest database alone for such a record).
// Every other field stays as it was. Clears EditMode first.
//
// A save that fails puts that record back as it was and throws an Error that says
// how many names were deleted before it; running again finishes the job.
DeleteNamesResult deleteNames(RecordStore& records);

} // namespace olp
