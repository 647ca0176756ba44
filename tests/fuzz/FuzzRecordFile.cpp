// The record file as the program loads it (OLPPRE.DAT), and a save into it.

#include "FuzzSupport.h"
#include "core/Error.h"
#include "core/records/RecordStore.h"

using namespace olp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::scratchFolder() + "/OLPPRE.DAT";
    fuzz::writeFile(path, fuzz::asText(data, size));
    RecordStore store;
    store.setRecordFile(path);
    try {
        store.LoadClientRecords();
    } catch (const Error&) {
        return 0; // refused with a message: fine
    }
    // A posttest save goes to the record file alone; every other byte must stay.
    if (store.recordCount() > 0) {
        store.entry(1).TAdmin = "2";
        try {
            store.SaveClientRecord(1);
        } catch (const Error&) {
        }
    }
    return 0;
}
