#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/scan/SheetImage.h"

namespace olp::sheet {

// Why a page could not be acquired: the imaging error table's number and text where one
// fits, else the scanner library's status number and text.
class AcquireError : public Error
{
public:
    AcquireError(int number, std::string text, std::string advice = {})
        : Error(text, "scanner", number), m_advice(std::move(advice))
    {
    }
    // A sentence that says what to do, shown under the error; may be empty.
    const std::string& advice() const { return m_advice; }

private:
    std::string m_advice;
};

// Numbers of the imaging error table used by acquisition.
namespace AcquireErrors {
constexpr int kInvalidWidthHeight = 20011;
constexpr int kInvalidBitsPerPixel = 20027;
constexpr int kSourceManagerNotFound = 20079;
constexpr int kNotEnoughMemory = 20081;
constexpr int kNoDataSource = 20082;
constexpr int kCancelled = 20090;
// The table's text for a number, empty when the table has none.
std::string tableText(int number);
} // namespace AcquireErrors

struct ScannerDevice
{
    std::string name; // what the device is opened by, e.g. "pnm:0"
    std::string vendor;
    std::string model;

    std::string label() const;
};

// A scanner library: the scanners it reaches and a page from one of them. SANE is the
// one the program uses (SaneScanner); tests put pages of their own behind it.
class Scanner
{
public:
    virtual ~Scanner() = default;
    virtual std::vector<ScannerDevice> devices() = 0;
    // Opens the device, sets it up for the sheet and acquires one page at 100 dpi.
    // `keepGoing` is called between reads; returning false cancels. Throws AcquireError.
    virtual scan::RgbImage acquirePage(const std::string& deviceName, const std::function<bool()>& keepGoing) = 0;
};

// Picks one of several scanners: its index, or -1 when the user cancels.
using ScannerChoice = std::function<int(const std::vector<ScannerDevice>&)>;

// A page of an answer sheet, the way users scan one: with no scanner, an AcquireError
// that says what to do; with one, from it; with several, from the one `choose` picks.
scan::RgbImage acquireSheet(Scanner& scanner, const ScannerChoice& choose, const std::function<bool()>& keepGoing = {});

} // namespace olp::sheet
