#pragma once

#include <QImage>
#include <string>

#include "core/scan/SheetImage.h"

namespace olp::sheet {

// The pixels of a Qt image as the reader's colour page.
scan::RgbImage toRgbImage(const QImage& image);
QImage toQImage(const scan::RgbImage& page);

// Reads a page image (PNG, JPEG, TIFF, BMP, or any format Qt reads) and scales it to
// 100 dpi, taking the resolution the file records when it fits a page 7.5 to 9.5
// inches wide, else the one that makes it 8.5 inches wide. Throws olp::Error with a
// message for staff when the file is missing, cut short, not an image or too small to
// be a page.
scan::RgbImage loadSheetImage(const std::string& path);

} // namespace olp::sheet
