/*
 * Captures one answer sheet from a SANE scanner as an RGB page at the sheet's resolution.
 * SaneSession brackets the library with sane_init and sane_exit and lists devices. SaneDevice
 * opens a handle, and setUpForSheet asks for colour, 8 bits, the sheet's dpi and the sheet's area,
 * silently skipping any option the device lacks or refuses. acquirePage reads frames until the
 * last one, assemble merges them into one RGB page, and the page is scaled to the sheet's
 * resolution. SaneScanner opens, sets up and closes a new device for every page, and failures
 * surface as AcquireError, either from the error table or from the SANE status.
 */
#include "sheet/SaneScanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace olp::sheet {

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Builds an error from the table's number and text, plus advice for the user.
AcquireError tableError(int number, std::string advice = {})
{
    return AcquireError(number, AcquireErrors::tableText(number), std::move(advice));
}

// A status of the scanner library as an error: the table's entry where one means the
// same, else the library's own number and text.
AcquireError statusError(SANE_Status status)
{
    // Only out-of-memory and cancellation have table entries; every other status keeps SANE's own
    // number and text, with generic advice to rescan.
    switch (status) {
    case SANE_STATUS_NO_MEM:
        return tableError(AcquireErrors::kNotEnoughMemory);
    case SANE_STATUS_CANCELLED:
        return tableError(AcquireErrors::kCancelled);
    default:
        return AcquireError(static_cast<int>(status), sane_strstatus(status),
                            "Check the scanner and the sheet in it, then scan again.");
    }
}

// The handle is stored as void* and converted back here.
SANE_Handle handleOf(void* handle)
{
    return static_cast<SANE_Handle>(handle);
}

// Index -1 with a null descriptor means the option was not found.
struct Option
{
    int index = -1;
    const SANE_Option_Descriptor* descriptor = nullptr;
};

Option findOption(SANE_Handle handle, const std::string& name)
{
    // In SANE, option 0 holds the number of options, so the search starts at option 1.
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return {};
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        // Names must match exactly; a descriptor without a name is skipped.
        if (d && d->name && name == d->name)
            return {i, d};
    }
    return {};
}

// Active, settable and exactly one word in size, which rules out array-valued options.
bool usable(const Option& option)
{
    return option.descriptor && SANE_OPTION_IS_ACTIVE(option.descriptor->cap) &&
           SANE_OPTION_IS_SETTABLE(option.descriptor->cap) && option.descriptor->size == sizeof(SANE_Word);
}

// The value the option's constraint allows that is nearest to `wanted`.
double constrained(const SANE_Option_Descriptor& d, double wanted)
{
    const bool fixed = d.type == SANE_TYPE_FIXED;
    const auto toDouble = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : static_cast<double>(w); };
    if (d.constraint_type == SANE_CONSTRAINT_RANGE && d.constraint.range) {
        const SANE_Range& range = *d.constraint.range;
        // Example: range 50 to 590 with quant 25 and wanted 590 gives (590 - 50) / 25 = 21.6,
        // which rounds to 22 and so to 600; the std::min below brings it back to 590.
        double value = std::clamp(wanted, toDouble(range.min), toDouble(range.max));
        const double quant = toDouble(range.quant);
        if (quant > 0)
            value = toDouble(range.min) + std::round((value - toDouble(range.min)) / quant) * quant;
        return std::min(value, toDouble(range.max));
    }
    if (d.constraint_type == SANE_CONSTRAINT_WORD_LIST && d.constraint.word_list) {
        const SANE_Word* list = d.constraint.word_list;
        double best = wanted;
        double bestDistance = -1;
        // Element 0 of a SANE word list is its length. The nearest value wins and ties keep the
        // earlier one; an empty list returns `wanted` unchanged.
        for (int i = 1; i <= list[0]; ++i) {
            const double value = toDouble(list[i]);
            const double distance = std::abs(value - wanted);
            if (bestDistance < 0 || distance < bestDistance) {
                best = value;
                bestDistance = distance;
            }
        }
        return best;
    }
    // With no usable numeric constraint, the wanted value is sent as it is.
    return wanted;
}

void setNumber(SANE_Handle handle, const std::string& name, double wanted)
{
    const Option option = findOption(handle, name);
    if (!usable(option))
        return;
    const SANE_Option_Descriptor& d = *option.descriptor;
    const double value = constrained(d, wanted);
    SANE_Word word = 0;
    // Only int and fixed options are written; usable has already required a one-word size.
    if (d.type == SANE_TYPE_FIXED)
        word = SANE_FIX(value);
    else if (d.type == SANE_TYPE_INT)
        word = static_cast<SANE_Word>(std::lround(value));
    else
        return;
    SANE_Int info = 0;
    // A refused value leaves the device's own; the page is scaled to 100 dpi afterwards.
    sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, &word, &info);
}

// Tries the wanted names in order, case-insensitively, against the option's string list, and the
// first listed match wins in the device's own spelling. An option without a string list is left
// alone.
void setText(SANE_Handle handle, const std::string& name, const std::vector<std::string>& wanted)
{
    const Option option = findOption(handle, name);
    if (!option.descriptor || !SANE_OPTION_IS_ACTIVE(option.descriptor->cap) ||
        !SANE_OPTION_IS_SETTABLE(option.descriptor->cap) || option.descriptor->type != SANE_TYPE_STRING)
        return;
    const SANE_Option_Descriptor& d = *option.descriptor;
    std::string choice;
    if (d.constraint_type == SANE_CONSTRAINT_STRING_LIST && d.constraint.string_list) {
        for (const std::string& w : wanted) {
            for (const SANE_String_Const* s = d.constraint.string_list; *s && choice.empty(); ++s)
                if (strcasecmp(*s, w.c_str()) == 0)
                    choice = *s;
            if (!choice.empty())
                break;
        }
    }
    if (choice.empty())
        return;
    // At least the option's declared size, zero-filled, and always long enough for the text and
    // its terminator.
    std::vector<char> buffer(std::max<std::size_t>(static_cast<std::size_t>(d.size), choice.size() + 1), '\0');
    std::memcpy(buffer.data(), choice.c_str(), choice.size());
    SANE_Int info = 0;
    sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, buffer.data(), &info);
}

// Sets a scan-area edge given in inches, in the option's own unit.
void setEdge(SANE_Handle handle, const std::string& name, double inches, double dpi)
{
    const Option option = findOption(handle, name);
    if (!usable(option))
        return;
    if (option.descriptor->unit == SANE_UNIT_MM)
        setNumber(handle, name, inches * kMillimetresPerInch);
    else if (option.descriptor->unit == SANE_UNIT_PIXEL)
        setNumber(handle, name, inches * dpi);
}

// One frame from sane_start to EOF: its reported parameters and the raw bytes read.
struct Frame
{
    SANE_Parameters parameters{};
    std::vector<unsigned char> bytes;
};

// One sample of a frame as 8 bits.
unsigned char sampleAt(const Frame& frame, int line, int sampleIndex)
{
    const auto& p = frame.parameters;
    // Lines are bytes_per_line apart, so any padding at the end of a line is skipped.
    const unsigned char* row = frame.bytes.data() + static_cast<std::size_t>(line) * p.bytes_per_line;
    if (p.depth == 8)
        return row[sampleIndex];
    if (p.depth == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, row + static_cast<std::size_t>(sampleIndex) * 2, 2);
        // SANE sends 16-bit samples in the machine's byte order; memcpy reads them that way, and
        // the upper 8 bits are kept.
        return static_cast<unsigned char>(value >> 8);
    }
    // One bit per sample, the most significant bit first; a set bit is black.
    const bool set = (row[sampleIndex / 8] >> (7 - sampleIndex % 8)) & 1;
    return set ? 0 : 255;
}

scan::RgbImage assemble(const std::vector<Frame>& frames)
{
    const auto& first = frames.front().parameters;
    // The width comes from the first frame, and every other frame must match it.
    const int width = first.pixels_per_line;
    int height = first.lines;
    for (const Frame& f : frames) {
        // Integer division drops any incomplete last line.
        const int lines = static_cast<int>(f.bytes.size() / static_cast<std::size_t>(f.parameters.bytes_per_line));
        // Height is the reported line count cut to the complete lines each frame actually
        // delivered. When SANE reports lines as unknown (-1), the first frame's line count is used
        // instead.
        height = height > 0 ? std::min(height, lines) : lines;
    }
    if (width <= 0 || height <= 0)
        throw tableError(AcquireErrors::kInvalidWidthHeight, "The scanner sent an empty page. Scan again.");
    scan::RgbImage page(width, height);
    for (const Frame& f : frames) {
        const auto& p = f.parameters;
        if (p.pixels_per_line != width)
            throw tableError(AcquireErrors::kInvalidWidthHeight);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* out = page.pixel(x, y);
                // A gray frame fills all three channels; separate red, green and blue frames each
                // fill one channel of the same page.
                switch (p.format) {
                case SANE_FRAME_GRAY:
                    out[0] = out[1] = out[2] = sampleAt(f, y, x);
                    break;
                case SANE_FRAME_RGB:
                    for (int c = 0; c < 3; ++c)
                        out[c] = sampleAt(f, y, x * 3 + c);
                    break;
                case SANE_FRAME_RED:
                    out[0] = sampleAt(f, y, x);
                    break;
                case SANE_FRAME_GREEN:
                    out[1] = sampleAt(f, y, x);
                    break;
                case SANE_FRAME_BLUE:
                    out[2] = sampleAt(f, y, x);
                    break;
                default:
                    break;
                }
            }
        }
    }
    return page;
}

// Rejects frames that assemble and sampleAt cannot read: only the five formats, 8 or 16 bits, or 1
// bit for gray only.
void checkParameters(const SANE_Parameters& p)
{
    const bool knownFormat = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_RED ||
                             p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
    const bool knownDepth = p.depth == 8 || p.depth == 16 || (p.depth == 1 && p.format == SANE_FRAME_GRAY);
    if (!knownFormat || !knownDepth)
        throw tableError(AcquireErrors::kInvalidBitsPerPixel,
                         "Set the scanner to colour or grey, 8 bits, and scan again.");
    const int samples = p.format == SANE_FRAME_RGB ? 3 : 1;
    // Bytes one line needs, rounded up. Example: 850 RGB pixels at 8 bits need 2550 bytes, and 850
    // one-bit gray pixels need (850 + 7) / 8 = 107.
    const long long needed = (static_cast<long long>(p.pixels_per_line) * samples * p.depth + 7) / 8;
    // About 40 inches at 1200 dpi in colour: anything wider is not a page.
    if (p.pixels_per_line <= 0 || p.bytes_per_line < needed || p.bytes_per_line > 200000)
        throw tableError(AcquireErrors::kInvalidWidthHeight);
}

} // namespace

SaneSession::SaneSession()
{
    SANE_Int version = 0;
    // No authorisation callback is passed; failure is reported as the table's source-manager
    // error.
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        throw tableError(AcquireErrors::kSourceManagerNotFound,
                         "The scanner library could not be started. Check the scanner set-up.");
}

SaneSession::~SaneSession()
{
    // Ends the library for the whole process once the session is destroyed.
    sane_exit();
}

std::vector<ScannerDevice> SaneSession::devices() const
{
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network devices as well as local ones. The list belongs to the library,
    // so its strings are copied into each ScannerDevice, and a missing string becomes empty.
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD)
        throw statusError(status);
    std::vector<ScannerDevice> found;
    for (int i = 0; list && list[i]; ++i)
        found.push_back({list[i]->name ? list[i]->name : "", list[i]->vendor ? list[i]->vendor : "",
                         list[i]->model ? list[i]->model : ""});
    return found;
}

// The session argument is unused, but requiring one means a session, and with it sane_init,
// already exists.
SaneDevice::SaneDevice(const SaneSession&, const std::string& name)
{
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(name.c_str(), &handle);
    if (status != SANE_STATUS_GOOD)
        throw statusError(status);
    // Set only after a successful open, so the destructor's null check skips a device that never
    // opened.
    m_handle = handle;
}

SaneDevice::~SaneDevice()
{
    if (m_handle) {
        // Cancels any scan still running before closing the handle.
        sane_cancel(handleOf(m_handle));
        sane_close(handleOf(m_handle));
    }
}

void SaneDevice::setUpForSheet()
{
    SANE_Handle handle = handleOf(m_handle);
    // Mode names are tried in order, and the device's own spelling of the first match it lists is
    // used.
    setText(handle, SANE_NAME_SCAN_MODE, {"Color", "Colour", "RGB", "24bit Color", "Color24"});
    setNumber(handle, SANE_NAME_BIT_DEPTH, 8);
    setNumber(handle, SANE_NAME_SCAN_RESOLUTION, scan::kSheetDpi);
    // Reads back the resolution the device actually took, so pixel-unit edges match it.
    const double dpi = numberOption(SANE_NAME_SCAN_RESOLUTION, scan::kSheetDpi);
    setEdge(handle, SANE_NAME_SCAN_TL_X, 0, dpi);
    setEdge(handle, SANE_NAME_SCAN_TL_Y, 0, dpi);
    setEdge(handle, SANE_NAME_SCAN_BR_X, scan::kSheetWidthInches, dpi);
    setEdge(handle, SANE_NAME_SCAN_BR_Y, scan::kSheetHeightInches, dpi);
}

// True only when SANE accepts the value. Strings are sent as given; a bool is true only for "yes",
// "true" or "1"; numbers are parsed with stod, and a parse failure returns false. Any other option
// type keeps SANE_STATUS_INVAL and so returns false.
bool SaneDevice::setOption(const std::string& name, const std::string& value)
{
    SANE_Handle handle = handleOf(m_handle);
    const Option option = findOption(handle, name);
    if (!option.descriptor || !SANE_OPTION_IS_ACTIVE(option.descriptor->cap) ||
        !SANE_OPTION_IS_SETTABLE(option.descriptor->cap))
        return false;
    const SANE_Option_Descriptor& d = *option.descriptor;
    SANE_Int info = 0;
    SANE_Status status = SANE_STATUS_INVAL;
    if (d.type == SANE_TYPE_STRING) {
        std::vector<char> buffer(std::max<std::size_t>(static_cast<std::size_t>(d.size), value.size() + 1), '\0');
        std::memcpy(buffer.data(), value.c_str(), value.size());
        status = sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, buffer.data(), &info);
    } else if (d.type == SANE_TYPE_BOOL) {
        SANE_Bool on = value == "yes" || value == "true" || value == "1" ? SANE_TRUE : SANE_FALSE;
        status = sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, &on, &info);
    } else if ((d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED) && d.size == sizeof(SANE_Word)) {
        try {
            const double number = std::stod(value);
            SANE_Word word = d.type == SANE_TYPE_FIXED ? SANE_FIX(number) : static_cast<SANE_Word>(std::lround(number));
            status = sane_control_option(handle, option.index, SANE_ACTION_SET_VALUE, &word, &info);
        } catch (const std::exception&) {
            return false;
        }
    }
    return status == SANE_STATUS_GOOD;
}

// Returns `missing` when the option is absent, inactive, not a single word, unreadable, or neither
// int nor fixed.
double SaneDevice::numberOption(const std::string& name, double missing) const
{
    const Option option = findOption(handleOf(m_handle), name);
    if (!option.descriptor || !SANE_OPTION_IS_ACTIVE(option.descriptor->cap) ||
        option.descriptor->size != sizeof(SANE_Word))
        return missing;
    SANE_Word word = 0;
    if (sane_control_option(handleOf(m_handle), option.index, SANE_ACTION_GET_VALUE, &word, nullptr) !=
        SANE_STATUS_GOOD)
        return missing;
    if (option.descriptor->type == SANE_TYPE_FIXED)
        return SANE_UNFIX(word);
    if (option.descriptor->type == SANE_TYPE_INT)
        return word;
    return missing;
}

scan::RgbImage SaneDevice::acquirePage(const std::function<bool()>& keepGoing)
{
    SANE_Handle handle = handleOf(m_handle);
    // Read before scanning; 0 when the device does not report it, and it is used later to scale
    // the page.
    const double dpi = numberOption(SANE_NAME_SCAN_RESOLUTION, 0);
    std::vector<Frame> frames;
    // Data is read in 64 KiB chunks and appended to the frame.
    std::vector<unsigned char> buffer(64 * 1024);
    // A page is at most a few hundred megabytes even at high resolution; a device that
    // sends more is not sending a page.
    constexpr std::size_t kMaxFrameBytes = 600u * 1024 * 1024;
    try {
        while (true) {
            // Each frame needs its own sane_start, since three-pass devices send red, green and
            // blue as separate frames.
            SANE_Status status = sane_start(handle);
            if (status != SANE_STATUS_GOOD)
                throw statusError(status);
            Frame frame;
            status = sane_get_parameters(handle, &frame.parameters);
            if (status != SANE_STATUS_GOOD)
                throw statusError(status);
            checkParameters(frame.parameters);
            if (frame.parameters.lines > 0)
                frame.bytes.reserve(static_cast<std::size_t>(frame.parameters.lines) * frame.parameters.bytes_per_line);
            while (true) {
                // Checked before every read, so cancelling stops the scan within one chunk.
                if (keepGoing && !keepGoing())
                    throw tableError(AcquireErrors::kCancelled);
                SANE_Int length = 0;
                status = sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
                if (status == SANE_STATUS_EOF)
                    break;
                if (status != SANE_STATUS_GOOD)
                    throw statusError(status);
                frame.bytes.insert(frame.bytes.end(), buffer.begin(), buffer.begin() + length);
                // The 600 MiB cap stops a device whose data never ends from exhausting memory.
                if (frame.bytes.size() > kMaxFrameBytes)
                    throw tableError(AcquireErrors::kInvalidWidthHeight);
            }
            const bool last = frame.parameters.last_frame;
            frames.push_back(std::move(frame));
            if (last)
                break;
            // At most three frames are accepted; a third frame not marked last means the format
            // cannot be assembled.
            if (frames.size() >= 3)
                throw tableError(AcquireErrors::kInvalidBitsPerPixel);
        }
    } catch (const std::bad_alloc&) {
        sane_cancel(handle);
        throw tableError(AcquireErrors::kNotEnoughMemory);
    } catch (...) {
        sane_cancel(handle);
        throw;
    }
    // Cancels after success too, ending the scan before the frames are merged.
    sane_cancel(handle);
    scan::RgbImage page = assemble(frames);
    // The scale factor comes from the page's width and the resolution read before the scan.
    return scan::scaleToSheetResolution(page, scan::sheetResolution(page.width, dpi));
}

SaneScanner::SaneScanner() = default;

std::vector<ScannerDevice> SaneScanner::devices()
{
    return m_session.devices();
}

scan::RgbImage SaneScanner::acquirePage(const std::string& deviceName, const std::function<bool()>& keepGoing)
{
    // A new handle for every page: opened here, set up, scanned, and closed when `device` goes out
    // of scope.
    SaneDevice device(m_session, deviceName);
    device.setUpForSheet();
    return device.acquirePage(keepGoing);
}

} // namespace olp::sheet
