// The scoring and report table files: the first byte of the input chooses the file,
// the rest is its contents; the other files stay the sample's.

#include "FuzzSupport.h"
#include "core/Error.h"
#include "core/scoring/ScoringTables.h"
#include "core/util/FileIO.h"

using namespace olp;

namespace {

// The first input byte modulo four picks which of these the rest of the input replaces.
constexpr const char* kTableFiles[] = {"OLPPPRPT.TXT", "OLPPP.TXT", "OLPPPB1.TXT", "OLPPPCOM.TXT"};

const std::string& tableFolder()
{
    // Copied from the sample once per process, so each input starts from the sample's four files
    // and changes only the one it writes.
    static const std::string folder = [] {
        const std::string path = fuzz::scratchFolder() + "/tables";
        std::filesystem::create_directories(path);
        for (const char* name : kTableFiles)
            std::filesystem::copy_file(joinPath(OLPPP_SAMPLE_DIR, name), joinPath(path, name),
                                       std::filesystem::copy_options::overwrite_existing);
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char* name = kTableFiles[data[0] % std::size(kTableFiles)];
    const std::string path = joinPath(tableFolder(), name);
    fuzz::writeFile(path, fuzz::asText(data + 1, size - 1));
    try {
        const ScoringTables tables = LoadScoringTables(tableFolder());
        // Percentiles from -5 to 105 in steps of 5 make 23 lookups, including values below 0 and
        // above 100.
        for (int percentile = -5; percentile <= 105; percentile += 5)
            (void)riskRangeName(tables, percentile);
    } catch (const Error&) {
    }
    // Restoring the sample file keeps one input's bytes from carrying over into the next.
    std::filesystem::copy_file(joinPath(OLPPP_SAMPLE_DIR, name), path,
                               std::filesystem::copy_options::overwrite_existing);
    return 0;
}
