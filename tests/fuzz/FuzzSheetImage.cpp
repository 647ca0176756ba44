// An answer-sheet image file as the scan screen and read-sheet load it, then the page
// prepared and read with the sample sheet's layout.

#include <filesystem>

#include "FuzzSupport.h"
#include "core/Error.h"
#include "core/scan/ScanLayout.h"
#include "core/scan/SheetReader.h"
#include "sheet/SheetImageFile.h"

using namespace olp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<scan::ScanItem> layout =
        scan::readScanItemSource(std::string(OLPPP_SAMPLE_DIR) + "/questions/ScanItem.tsv");
    const std::string path = fuzz::scratchFolder() + "/sheet-image";
    fuzz::writeFile(path, fuzz::asText(data, size));
    scan::RgbImage page;
    try {
        page = sheet::loadSheetImage(path);
    } catch (const Error&) {
        return 0; // refused with a message: fine
    }
    // What is handed on is a page at 100 dpi, of the sheet's shape.
    if (page.width < 100 || page.height < 100 || page.width > 1000 || page.height > 1000 * 2 ||
        page.rgb.size() != static_cast<std::size_t>(page.width) * page.height * 3)
        __builtin_trap();
    auto items = layout;
    try {
        scan::readSheet(scan::PrepareImage(page), items);
    } catch (const Error&) {
    }
    return 0;
}
