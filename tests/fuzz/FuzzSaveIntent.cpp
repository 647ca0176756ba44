// The intent file that an interrupted save leaves beside the record file.

#include <cstdlib>

#include "FuzzSupport.h"
#include "core/Error.h"
#include "core/records/SaveJournal.h"

using namespace olp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const SaveIntent intent = SaveJournal::decode(fuzz::asText(data, size), "fuzz");
        // What decodes must encode back to the same intent.
        if (!(SaveJournal::decode(SaveJournal::encode(intent), "fuzz") == intent))
            std::abort();
    } catch (const Error&) {
    }
    return 0;
}
