// The settings file olppp.ini: every value the program reads, and a write read back.

#include <cstdlib>

#include "FuzzSupport.h"
#include "core/Error.h"
#include "core/app/Paths.h"
#include "core/app/Settings.h"

using namespace olp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string home = fuzz::scratchFolder();
    const std::string path = home + "/olppp.ini";
    fuzz::writeFile(path, fuzz::asText(data, size));
    Settings settings(path);
    try {
        Paths::derive(home, settings);
        (void)settings.NumLock();
        (void)settings.PrintDOS();
        (void)settings.secretCode();
        // The Options menu's write must be what the next start reads.
        const bool numLock = !settings.NumLock();
        settings.setNumLock(numLock);
        if (settings.NumLock() != numLock)
            std::abort();
    } catch (const Error&) {
    }
    return 0;
}
