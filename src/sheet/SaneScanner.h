#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sheet/Scanner.h"

namespace olp::sheet {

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

private:
    void* m_handle = nullptr;
};

// The SANE library as a Scanner, initialised for the object's lifetime.
class SaneScanner : public Scanner
{
public:
    SaneScanner();
    std::vector<ScannerDevice> devices() override;
    scan::RgbImage acquirePage(const std::string& deviceName, const std::function<bool()>& keepGoing) override;

private:
    SaneSession m_session;
};

} // namespace olp::sheet
