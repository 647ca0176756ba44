#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/scan/ScanGeometry.h"

namespace olp::scan {

// The sheet reader's resolution: its layout is measured in pixels at 100 dots per inch.
constexpr double kSheetDpi = 100.0;
// The page it expects, 8.5 by 14 inches.
constexpr double kSheetWidthInches = 8.5;
constexpr double kSheetHeightInches = 14.0;

// A colour page as acquired: 8 bits per sample, red, green, blue, rows top to bottom.
struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    RgbImage() = default;
    // A white page of the given size.
    RgbImage(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 255) {}
    std::uint8_t* pixel(int x, int y) { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
    const std::uint8_t* pixel(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
    bool empty() const { return width <= 0 || height <= 0; }
};

// The two-level image that the reader works on: 0 where the page is marked, 255 where
// it is paper.
struct MarkImage
{
    static constexpr std::uint8_t kBlack = 0;
    static constexpr std::uint8_t kWhite = 255;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Beyond the image a pixel is neither black nor white.
    bool isBlack(int x, int y) const
    {
        return contains(x, y) && pixels[static_cast<std::size_t>(y) * width + x] == kBlack;
    }
    bool isWhite(int x, int y) const
    {
        return contains(x, y) && pixels[static_cast<std::size_t>(y) * width + x] != kBlack;
    }
};

// The black plane of a CMYK separation, K = 255 - max(R, G, B), remapped so that K 0-75
// is paper and 76-255 a mark: pencil and black ink read, a red or pink print drops out.
MarkImage PrepareImage(const RgbImage& page);

// The image with its coordinates moved to an origin (the anchor box, once found).
struct SheetView
{
    const MarkImage& image;
    ScanPoint origin;

    bool isBlack(ScanPoint p) const { return image.isBlack(origin.x + p.x, origin.y + p.y); }
    bool isWhite(ScanPoint p) const { return image.isWhite(origin.x + p.x, origin.y + p.y); }
};

// True when the size x size square whose top left corner is `point` holds enough black:
// for size 6 every pixel counts and more than 30 % must be black; for other sizes only
// the inner square from offset 2 to size - 3 is tested and more than 10 % of size^2 must
// be black (20 of the 100 tested for the readers' size 14).
bool IsMarked(const SheetView& view, ScanPoint point, int size);

// The resolution to take a page image at: the one it records when that makes it a page
// between 7.5 and 9.5 inches wide, else the one that makes it 8.5 inches wide.
double sheetResolution(int width, double recordedDpi);

// The page resampled from `dpi` to 100 dots per inch (averaging when it shrinks).
RgbImage scaleToSheetResolution(const RgbImage& page, double dpi);
// The same for a page too large to hold twice: `rows(first, count)` hands over that many
// rows from `first` on, 3 bytes a pixel, valid until the next call.
RgbImage scaleToSheetResolution(int width, int height, double dpi,
                                const std::function<const std::uint8_t*(int first, int count)>& rows);

// Page images from files. The sheet is 8.5 x 14 inches; a scanner may add a margin or
// trim one, so a page between these proportions (longer side over shorter) is taken
// as the sheet, either way up. Anything else is not the sheet, whatever it measures.
constexpr double kMinPageProportion = 1.5;
constexpr double kMaxPageProportion = 1.8;
bool hasSheetProportions(int width, int height);
// The resolution of a page image: the page's size in pixels decides it (its shorter
// side is the sheet's 8.5 inches); a resolution the file records only refines that when
// it agrees within 3 %, since many programs stamp 72 or 96 dpi on every image.
double pageImageResolution(int width, int height, double recordedDpi);

// Windows bitmap files of the page as acquired (24 bits) and after preparation (8 bits,
// grey palette). Throw olp::Error when the file cannot be written.
void writeBmp(const std::string& path, const RgbImage& page);
void writeBmp(const std::string& path, const MarkImage& marks);

// The files a scan leaves in the program folder for staff to look at: the page as
// acquired (raw.bmp) and as prepared (scan.bmp), each replaced whole.
constexpr const char* kRawScanFile = "raw.bmp";
constexpr const char* kPreparedScanFile = "scan.bmp";
void keepScanImages(const std::string& folder, const RgbImage& page, const MarkImage& marks);

} // namespace olp::scan
