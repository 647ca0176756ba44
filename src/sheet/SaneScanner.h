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

// The scanner library for the lifetime of the object: initialised on construction,
// left on destruction, so every way out of a scan releases it.
class SaneSession
{
public:
    SaneSession();
    ~SaneSession();
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;

    // Scanners on this computer and on the network the library knows of.
    std::vector<ScannerDevice> devices() const;
};

// An open scanner; closed on destruction. Needs a live SaneSession.
class SaneDevice
{
public:
    SaneDevice(const SaneSession& session, const std::string& name);
    ~SaneDevice();
    SaneDevice(const SaneDevice&) = delete;
    SaneDevice& operator=(const SaneDevice&) = delete;

    // Asks for what the sheet needs: colour, 8 bits, 100 dpi, the 8.5 x 14 inch area from
    // the top left corner. Options are found by name and set by their type; an option
    // the device lacks, or a value it refuses, is left as the device has it.
    void setUpForSheet();

    // Acquires one page and returns it at 100 dpi. `keepGoing` is called between reads
    // (to let the screens breathe); returning false cancels the scan.
    scan::RgbImage acquirePage(const std::function<bool()>& keepGoing = {});

    // Sets an option by name from text, converted by the option's type (text, "yes" or
    // "no", a number). False when the device has no such active option or refuses it.
    bool setOption(const std::string& name, const std::string& value);

    // The value of a numeric option, or `missing` when the device has none.
    double numberOption(const std::string& name, double missing) const;
    // The value of a text option, or empty.
    std::string textOption(const std::string& name) const;

private:
    void* m_handle = nullptr;
};

// The first scanner found, or the named one, set up and asked for one page at 100 dpi.
// Throws AcquireError.
scan::RgbImage acquireSheet(const std::string& deviceName, const std::function<bool()>& keepGoing = {});

} // namespace olp::sheet
