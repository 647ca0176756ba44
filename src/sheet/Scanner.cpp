/*
 * Looks up texts in the imaging error table, builds the label a scanner is shown by, and runs an
 * acquisition from start to finish. acquireSheet asks the scanner library for its devices and
 * settles on one. It then asks the library for a page from that device by name. When there are no
 * devices, or the choice is cancelled or out of range, acquireSheet throws an AcquireError
 * carrying the table's number and text, the same type the library's own acquisition throws. The
 * table is built once, on first use, and every later lookup shares it.
 */
#include "sheet/Scanner.h"

#include <map>

namespace olp::sheet {

namespace {

// A function-local static is built on the first call, and that initialisation is thread-safe, so
// lookups from any thread see one finished table.
const std::map<int, const char*>& errorTable()
{
    static const std::map<int, const char*> table = {
        {20000, "General failure"},
        {20001, "Not enough memory available"},
        {20002, "Invalid bitmap handle"},
        {20003, "Not enough memory available"},
        {20004, "Error seeking to position"},
        {20005, "Error writing file"},
        {20006, "File not present - abort"},
        {20007, "Error reading file"},
        {20008, "Invalid filename specified"},
        {20009, "Invalid file format"},
        {20010, "File not found"},
        {20011, "Invalid width/height"},
        {20012, "Image format recognized, but sub-type not supported"},
        {20013, "Invalid parmameter passed"},
        {20014, "Not able to open file"},
        {20015, "Unknown compression format"},
        {20017, "VGA card only supports 256 colors (8 bit)"},
        {20018, "Printer error"},
        {20019, "Data CRC check error"},
        {20021, "Invalid QFactor specified"},
        {20022, "TARGA not installed"},
        {20023, "Invalid compression format"},
        {20024, "X origin specified invalid"},
        {20025, "Y origin specified invalid"},
        {20026, "Invalid video mode"},
        {20027, "Invalid bits/pixel"},
        {20028, "Invalid window size"},
        {20029, "Escape key pressed"},
        {20030, "Internal Error - Call LEAD"},
        {20063, "Fixed palette data not found"},
        {20064, "Fixed palette data not found"},
        {20065, "Stamp not found"},
        {20070, "Invalid group 3 code"},
        {20071, "Group3 code end of file"},
        {20072, "Group3 code end of code"},
        {20073, "Premature EOF at scanline"},
        {20074, "Premature end-of-line code"},
        {20075, "Premature end-of-line code"},
        {20076, "Premature end-of-line code"},
        {20077, "Premature end-of-line code"},
        {20078, "Bad version number"},
        {20079, "Twain source manager not found"},
        {20080, "Twain failure due to unknown causes"},
        {20081, "Twain not enough memory to perform operation"},
        {20082, "Twain no Data Source"},
        {20083, "Twain DS is connected to max possible apps"},
        {20084, "Twain DS or DSM reported error, app shouldn't"},
        {20085, "Twain unknown capability"},
        {20086, "Twain unrecognized MSG DG DAT combination"},
        {20087, "Twain data parameter out of range"},
        {20088, "Twain DG DAT MSG out of expected sequence"},
        {20089, "Twain unknown destination App/Src in DSM_Entry"},
        {20090, "Twain operation was cancelled"},
    };
    return table;
}

// The text is empty when `number` is not in the table. The advice stays empty unless a caller
// passes one.
AcquireError tableError(int number, std::string advice = {})
{
    return AcquireError(number, AcquireErrors::tableText(number), std::move(advice));
}

} // namespace

std::string AcquireErrors::tableText(int number)
{
    // A number the table lacks gives an empty string rather than throwing, so any status number
    // can be passed.
    const auto it = errorTable().find(number);
    return it == errorTable().end() ? std::string() : std::string(it->second);
}

// With vendor "V", model "M" and name "pnm:0" the label is "V M (pnm:0)". With only a model it is
// "M (pnm:0)". With neither, it is the bare name "pnm:0".
std::string ScannerDevice::label() const
{
    std::string text = vendor;
    if (!model.empty())
        text += (text.empty() ? "" : " ") + model;
    return text.empty() ? name : text + " (" + name + ")";
}

scan::RgbImage acquireSheet(Scanner& scanner, const ScannerChoice& choose, const std::function<bool()>& keepGoing)
{
    // The devices are listed once, and the index the chooser returns refers to this vector.
    const std::vector<ScannerDevice> devices = scanner.devices();
    if (devices.empty())
        throw tableError(AcquireErrors::kNoDataSource,
                         "No scanner was found. Check that the scanner is switched on and connected, or "
                         "choose \"Read Image File\" for a sheet scanned elsewhere.");
    // A single device is used straight away; `choose` is only consulted when there are two or
    // more.
    std::size_t chosen = 0;
    if (devices.size() > 1) {
        // An empty `choose` counts as a cancel, so several devices with no chooser end in
        // kCancelled.
        const int index = choose ? choose(devices) : -1;
        // With three devices, a returned 3 or -1 both fail here and are reported as a cancel. Only
        // 0, 1 and 2 pass.
        if (index < 0 || static_cast<std::size_t>(index) >= devices.size())
            throw tableError(AcquireErrors::kCancelled);
        chosen = static_cast<std::size_t>(index);
    }
    // The library gets the device's name, not its index, and opens the device by that name.
    return scanner.acquirePage(devices[chosen].name, keepGoing);
}

} // namespace olp::sheet
