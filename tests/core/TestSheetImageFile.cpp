// Reading answer-sheet image files: every format the guide names read exactly when
// whole, refused when cut short anywhere, and never read at a scale the file only claims.

#include <cmath>
#include <gtest/gtest.h>

#include "ImageFiles.h"
#include "SheetFiller.h"
#include "TempFolder.h"
#include "core/Error.h"

namespace olp::test {
namespace {

// The fixture fills one sheet from seed-5 random values and reads it straight from memory. That
// reading is the expected string, which every encoded file must reproduce exactly.
class SheetImageFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        std::mt19937 rng(5);
        values = randomValues(rng);
        filled = fillSheet(items, values.marks(), {}, 5, sheetCodes());
        expected = read(toRgbImage(filled));
    }

    static scan::RgbImage toRgbImage(const QImage& image) { return sheet::toRgbImage(image); }
    // The layout is copied for each read because readSheet writes each zone's origin back into the
    // items it is given.
    std::string read(const scan::RgbImage& page)
    {
        auto layout = items;
        const auto r = scan::readSheet(scan::PrepareImage(page), layout);
        return r.ID + " " + r.Age + " " + r.Responses;
    }
    // The bytes go through a real file so that loadSheetImage's own decoding and checks are
    // exercised.
    std::string readFile(const std::string& name, const std::string& bytes)
    {
        dir.write(name, bytes);
        return read(sheet::loadSheetImage(dir.file(name)));
    }

    TempFolder dir;
    std::vector<scan::ScanItem> items = sampleScanItems();
    SheetValues values;
    QImage filled;
    std::string expected;
};

} // namespace

// Each format must read exactly when whole. It must then be refused at each of eight cut lengths,
// with an error that names the file and calls it damaged, cut short or not a picture.
TEST_F(SheetImageFile, EveryFormatCutShortAnywhereIsRefused)
{
    const QImage tagged = filled; // 100 dpi, as the filler draws it
    const struct
    {
        const char* name;
        std::string bytes;
    } files[] = {
        {"baseline.jpg", encodeWithQt(tagged, "jpeg")},
        {"progressive.jpg", encodeWithQt(tagged, "jpeg", true)},
        {"sheet.png", encodeWithQt(tagged, "png")},
        {"sheet.gif", encodeGif(tagged)},
        {"rle.bmp", encodeRleBmp(tagged)},
        {"plain.bmp", encodeWithQt(tagged, "bmp")},
        {"plain.tif", encodeWithQt(tagged, "tiff", false, 0)},
        {"lzw.tif", encodeWithQt(tagged, "tiff", false, 1)},
    };
    int refused = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // Files over 1000 bytes guarantee that even the 1% cut keeps at least 10 bytes, so the cut
        // files are truncated data and not empty ones.
        ASSERT_GT(f.bytes.size(), 1000u);
        EXPECT_EQ(readFile(f.name, f.bytes), expected) << "the whole file";
        for (const double share : {0.01, 0.05, 0.25, 0.5, 0.75, 0.9, 0.99, 0.999}) {
            // For example, a 20000-byte file at a share of 0.999 keeps 19980 bytes, losing only
            // its last 20.
            const auto length = static_cast<std::size_t>(static_cast<double>(f.bytes.size()) * share);
            dir.write(f.name, f.bytes.substr(0, length));
            try {
                const auto page = sheet::loadSheetImage(dir.file(f.name));
                ADD_FAILURE() << "cut to " << length << " of " << f.bytes.size() << " bytes, it read as " << read(page);
            } catch (const Error& e) {
                ++refused;
                EXPECT_NE(e.text().find(dir.file(f.name)), std::string::npos) << e.text();
                EXPECT_TRUE(e.text().find("is damaged or cut short") != std::string::npos ||
                            e.text().find("is not a picture") != std::string::npos)
                    << "cut to " << length << ": " << e.text();
            }
        }
    }
    // The total is 8 files times 8 cut lengths, which is 64. Any cut that reads instead is counted
    // as a failure and not as a refusal.
    std::cout << "cut images refused: " << refused << " of " << std::size(files) * 8 << "\n";
}

// The reading must not depend on the dots-per-inch tag. A 100 dpi page tagged 96, 72 or 300 must
// read the same as one with no tag. So must the 5100 by 8400 page, which is 8.5 by 14 inches at
// 600 dpi, even when it is tagged 96.
TEST_F(SheetImageFile, TheScaleComesFromThePageNotItsTag)
{
    const auto tagged = [](QImage image, double dpi) {
        // Qt stores resolution in dots per metre: for example, 96 dpi is 96 / 0.0254 = 3779.5,
        // which rounds to 3780.
        const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    };
    const QImage at600 = filled.scaled(5100, 8400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const struct
    {
        const char* what;
        const char* name;
        std::string bytes;
    } cases[] = {
        {"100 dpi tagged 96", "tag96.png", encodeWithQt(tagged(filled, 96), "png")},
        {"100 dpi tagged 72", "tag72.png", encodeWithQt(tagged(filled, 72), "png")},
        {"100 dpi tagged 300", "tag300.png", encodeWithQt(tagged(filled, 300), "png")},
        {"TIFF at 100 dpi", "sheet.tif", encodeWithQt(filled, "tiff", false, 1)},
        {"600 dpi colour JPEG", "sheet600.jpg", encodeWithQt(tagged(at600, 600), "jpeg")},
        {"600 dpi tagged 96", "sheet600-96.png", encodeWithQt(tagged(at600, 96), "png")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readFile(c.name, c.bytes), expected) << c.what;
}

// Each file is small but declares a page far from the sheet's 8.5 by 14 proportions, such as 300
// by 40000. The shape check must reject it with its own message before any decoding.
TEST_F(SheetImageFile, PagesNotShapedLikeTheSheetAreRefusedBeforeDecoding)
{
    // Small files whose pages would take gigabytes once decoded and scaled.
    QImage tall(300, 40000, QImage::Format_RGB888);
    tall.fill(Qt::white);
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"tall.gif", tinyTallGif()},
        {"tall.png", encodeWithQt(tall, "png")},
        {"tall.bmp", encodeRleBmp(tall.copy(0, 0, 300, 2000).scaled(300, 40000))},
        {"wide.png", encodeWithQt(tall.transformed(QTransform().rotate(90)), "png")},
    };
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        try {
            sheet::loadSheetImage(dir.file(c.name));
            ADD_FAILURE() << c.name << " was read";
        } catch (const Error& e) {
            EXPECT_NE(e.text().find("not the shape of the 8.5 x 14 inch answer sheet"), std::string::npos)
                << c.name << ": " << e.text();
        }
    }
}

} // namespace olp::test
