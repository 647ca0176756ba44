/*
 * Turns an acquired colour page into the two-level mark image the reader works on, tests squares
 * of that image for marks, chooses and applies the resolution that brings a page to the reader's
 * 100 dots per inch, and writes both images as Windows bitmap files. PrepareImage and IsMarked
 * serve the reading path. sheetResolution, pageImageResolution and hasSheetProportions decide the
 * dpi that scaleToSheetResolution resamples from before preparation. writeBmp and keepScanImages
 * save the raw and prepared pages, turning a write failure into an olp::Error that names the path.
 */
#include "core/scan/SheetImage.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "core/util/FileIO.h"

namespace olp::scan {

namespace {

// K above this is a mark.
constexpr int kPaperMaxK = 75;

} // namespace

// A pixel is paper when its brightest channel is at least 180, which is K at most 75. A red print
// (255, 0, 0) has K 0 and drops out, while grey pencil at (120, 120, 120) has K 135 and becomes
// black. The page's rgb buffer must hold three bytes for each of the width times height pixels.
MarkImage PrepareImage(const RgbImage& page)
{
    MarkImage marks;
    marks.width = page.width;
    marks.height = page.height;
    // The count is taken as size_t so that the product of a large width and height cannot overflow
    // int.
    const std::size_t count = static_cast<std::size_t>(page.width) * page.height;
    marks.pixels.resize(count);
    const std::uint8_t* in = page.rgb.data();
    std::uint8_t* out = marks.pixels.data();
    for (std::size_t i = 0; i < count; ++i, in += 3) {
        const int brightest = std::max(in[0], std::max(in[1], in[2]));
        const int k = 255 - brightest;
        out[i] = k <= kPaperMaxK ? MarkImage::kWhite : MarkImage::kBlack;
    }
    return marks;
}

// The loop returns as soon as the count exceeds the share, so a clearly marked square stops early.
// For size 14 it tests offsets 2 to 11, a 10 by 10 block, against 0.1 * 196 = 19.6, so the 20th
// black pixel gives true. For size 6 all 36 pixels are tested against 10.8, so 11 black pixels
// suffice. Pixels beyond the image are never black, so a square hanging off the page reads as less
// marked.
bool IsMarked(const SheetView& view, ScanPoint point, int size)
{
    int first = 0;
    int last = size - 1;
    double share = 0.3;
    if (size != 6) {
        first = 2;
        last = size - 3;
        share = 0.1;
    }
    const double needed = share * size * size;
    int count = 0;
    for (int dy = first; dy <= last; ++dy) {
        for (int dx = first; dx <= last; ++dx) {
            if (view.isBlack({static_cast<std::int16_t>(point.x + dx), static_cast<std::int16_t>(point.y + dy)})) {
                ++count;
                if (count > needed)
                    return true;
            }
        }
    }
    return false;
}

// With width 850 and a recorded 100 the page is 8.5 inches, so 100 is kept. With width 2550 and a
// recorded 72 the page would be 35.4 inches, so the result is 2550 / 8.5 = 300. A recorded value
// outside 20 to 2400 is never divided by.
double sheetResolution(int width, double recordedDpi)
{
    if (recordedDpi >= 20 && recordedDpi <= 2400) {
        const double inches = width / recordedDpi;
        if (inches >= 7.5 && inches <= 9.5)
            return recordedDpi;
    }
    return width / kSheetWidthInches;
}

// Zero or negative sides are refused before the division. A page of 850 by 1400 gives 1.647 and
// passes, whichever way up it is.
bool hasSheetProportions(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    const double proportion = static_cast<double>(std::max(width, height)) / std::min(width, height);
    return proportion >= kMinPageProportion && proportion <= kMaxPageProportion;
}

// The shorter side decides, unlike sheetResolution, which uses the width. For 2550 by 4200,
// fromSize is 300 and the tolerance is 9. A recorded 301 is kept, while a recorded 72, a NaN or an
// infinity gives 300.
double pageImageResolution(int width, int height, double recordedDpi)
{
    const double fromSize = std::min(width, height) / kSheetWidthInches;
    if (std::isfinite(recordedDpi) && std::abs(recordedDpi - fromSize) <= 0.03 * fromSize)
        return recordedDpi;
    return fromSize;
}

// Within half a dot of 100 the page is returned as it is. Otherwise the page's own buffer serves
// as the row source: page.pixel(0, first) starts row first, and the following rows lie
// contiguously after it, as the band indexing needs.
RgbImage scaleToSheetResolution(const RgbImage& page, double dpi)
{
    if (page.empty() || std::abs(dpi - kSheetDpi) < 0.5)
        return page;
    return scaleToSheetResolution(page.width, page.height, dpi,
                                  [&page](int first, int) { return page.pixel(0, first); });
}

RgbImage scaleToSheetResolution(int width, int height, double dpi,
                                const std::function<const std::uint8_t*(int first, int count)>& rows)
{
    // At 300 dpi the scale is 3, so 2550 by 4200 becomes 850 by 1400. Each side is at least one
    // pixel, even for a tiny image.
    const double scale = dpi / kSheetDpi; // source pixels per sheet pixel
    const int outWidth = std::max(1, static_cast<int>(std::lround(width / scale)));
    const int outHeight = std::max(1, static_cast<int>(std::lround(height / scale)));
    RgbImage out(outWidth, outHeight);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < outHeight; ++y) {
        // Each output pixel averages the source box [x0, x1) by [y0, y1). The clamp keeps at least
        // one source pixel and none past the edge, so enlarging (scale below 1) repeats source
        // pixels instead of leaving gaps. At scale 3, output row 0 takes source rows 0 to 2.
        const int y0 = std::min(height - 1, static_cast<int>(y * scale));
        const int y1 = std::clamp(static_cast<int>(std::ceil((y + 1) * scale)), y0 + 1, height);
        // The band is fetched once per output row, and its rows are rowBytes apart.
        const std::uint8_t* band = rows(y0, y1 - y0);
        for (int x = 0; x < outWidth; ++x) {
            const int x0 = std::min(width - 1, static_cast<int>(x * scale));
            const int x1 = std::clamp(static_cast<int>(std::ceil((x + 1) * scale)), x0 + 1, width);
            unsigned sum[3] = {0, 0, 0};
            for (int sy = 0; sy < y1 - y0; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p =
                        band + static_cast<std::size_t>(sy) * rowBytes + static_cast<std::size_t>(sx) * 3;
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            // n is never zero because both clamps force x1 > x0 and y1 > y0. Adding n / 2 rounds
            // to the nearest level instead of down.
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* q = out.pixel(x, y);
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

namespace {

// Writes little-endian, as the bitmap headers require.
void put16(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void put32(std::string& out, unsigned value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// BITMAPFILEHEADER and BITMAPINFOHEADER for a bottom-up image.
std::string bmpHeader(int width, int height, int bitsPerPixel, unsigned paletteBytes, unsigned imageBytes)
{
    std::string out;
    // The 14-byte file header, the 40-byte info header and any palette come before the pixel data,
    // which starts at this offset.
    const unsigned offset = 14 + 40 + paletteBytes;
    out += "BM";
    put32(out, offset + imageBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<unsigned>(width));
    // A positive height makes the rows bottom-up, which is why both writers emit the last image
    // row first.
    put32(out, static_cast<unsigned>(height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bitsPerPixel));
    // Compression 0 means uncompressed pixels.
    put32(out, 0);
    put32(out, imageBytes);
    put32(out, 3937); // 100 dots per inch
    put32(out, 3937);
    // Gives the number of palette entries: 256 for the mark image and 0 for the colour page.
    put32(out, paletteBytes / 4);
    put32(out, 0);
    return out;
}

// Rewraps the failure so that its message names the scanned page and the path.
void writeImageFile(const std::string& path, const std::string& bytes)
{
    try {
        writeFileAtomically(path, bytes);
    } catch (const Error& e) {
        throw Error("The scanned page cannot be saved as " + path + ": " + e.text(), path);
    }
}

} // namespace

void writeBmp(const std::string& path, const RgbImage& page)
{
    // Rows are padded to a multiple of 4 bytes: width 850 gives 2550 bytes, padded to 2552.
    const unsigned stride = (static_cast<unsigned>(page.width) * 3 + 3) & ~3u;
    std::string out = bmpHeader(page.width, page.height, 24, 0, stride * page.height);
    out.reserve(out.size() + stride * page.height);
    for (int y = page.height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < page.width; ++x) {
            const std::uint8_t* p = page.pixel(x, y);
            // Bitmap pixels are stored blue, green, red.
            out.push_back(static_cast<char>(p[2]));
            out.push_back(static_cast<char>(p[1]));
            out.push_back(static_cast<char>(p[0]));
        }
        // Zero-fills the row's padding up to the stride.
        out.resize(start + stride, '\0');
    }
    writeImageFile(path, out);
}

void writeBmp(const std::string& path, const MarkImage& marks)
{
    // One byte per pixel, padded the same way: width 850 gives 852.
    const unsigned stride = (static_cast<unsigned>(marks.width) + 3) & ~3u;
    std::string out = bmpHeader(marks.width, marks.height, 8, 256 * 4, stride * marks.height);
    // A grey ramp, so that each pixel's value is its own grey level: 0 shows black and 255 shows
    // white.
    for (int level = 0; level < 256; ++level) {
        for (int c = 0; c < 3; ++c)
            out.push_back(static_cast<char>(level));
        out.push_back('\0');
    }
    for (int y = marks.height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        out.append(reinterpret_cast<const char*>(marks.pixels.data()) + static_cast<std::size_t>(y) * marks.width,
                   static_cast<std::size_t>(marks.width));
        out.resize(start + stride, '\0');
    }
    writeImageFile(path, out);
}

// The raw page is written first; if that write throws, the prepared image is not written.
void keepScanImages(const std::string& folder, const RgbImage& page, const MarkImage& marks)
{
    writeBmp(joinPath(folder, kRawScanFile), page);
    writeBmp(joinPath(folder, kPreparedScanFile), marks);
}

} // namespace olp::scan
