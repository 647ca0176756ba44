#include "sheet/SheetImageFile.h"

#include <QFileInfo>
#include <QImageReader>

#include "core/Error.h"

namespace olp::sheet {

scan::RgbImage toRgbImage(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    scan::RgbImage page(rgb.width(), rgb.height());
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rowBytes, page.pixel(0, y));
    return page;
}

QImage toQImage(const scan::RgbImage& page)
{
    QImage image(page.width, page.height, QImage::Format_RGB888);
    const std::size_t rowBytes = static_cast<std::size_t>(page.width) * 3;
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.pixel(0, y), rowBytes, image.scanLine(y));
    const int dotsPerMeter = static_cast<int>(scan::kSheetDpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

scan::RgbImage loadSheetImage(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    if (!info.exists())
        throw Error("The image file " + path + " does not exist.", path);
    if (!info.isFile() || !info.isReadable())
        throw Error("The image file " + path + " cannot be read.", path);
    QImageReader reader(file);
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw Error("The file " + path + " is not an answer sheet image the program can read (" +
                        reader.errorString().toStdString() +
                        "). Scan the sheet again and save it as PNG, JPEG, TIFF or BMP.",
                    path);
    // A page at 100 dpi is 850 pixels wide; a quarter of that cannot be read at all.
    if (image.width() < 200 || image.height() < 300)
        throw Error("The image in " + path + " is " + std::to_string(image.width()) + " x " +
                        std::to_string(image.height()) +
                        " pixels: too small to be a scanned answer sheet. Scan the whole 8.5 x 14 inch page.",
                    path);
    const double recorded = image.dotsPerMeterX() * 0.0254;
    const double dpi = scan::sheetResolution(image.width(), recorded);
    return scan::scaleToSheetResolution(toRgbImage(image), dpi);
}

} // namespace olp::sheet
