#pragma once

#include <QImage>
#include <string>

#include "core/scan/SheetImage.h"

namespace olp::sheet {

// The pixels of a Qt image as the reader's colour page.
scan::RgbImage toRgbImage(const QImage& image);
QImage toQImage(const scan::RgbImage& page);

// Reads a page image (PNG, JPEG, TIFF, BMP, GIF, or any format Qt reads) and scales it
// to 100 dpi, the scale told by the page's size in pixels (pageImageResolution). Throws
// olp::Error with a message for staff, naming the file, when it is missing, not an
// image, damaged or cut short anywhere, too small, not the sheet's shape, or larger than
// a legal page at 600 dpi. Never holds more than about 200 MB of pixels.
scan::RgbImage loadSheetImage(const std::string& path);

} // namespace olp::sheet
