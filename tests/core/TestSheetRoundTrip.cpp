// Sheets drawn by the renderer, filled and spoilt by a program, read back by the reader.

#include <gtest/gtest.h>

#include "SheetFiller.h"
#include "core/scan/SheetReader.h"

namespace olp::test {
namespace {

struct Read
{
    scan::SheetReading reading;
    std::string values; // everything read, in one line for comparing
};

// Every field is put on one line so that a failed comparison shows the whole reading. Both
// overloads must build the same format.
std::string joined(const scan::SheetReading& r)
{
    std::string codes;
    for (const auto& c : r.codes)
        codes += c;
    std::string arrests;
    for (const auto& a : r.arrests)
        arrests += a;
    return "id " + r.ID + " age " + r.Age + " first " + r.FirstConviction + " codes " + codes + " arrests " + arrests +
           " answers " + r.Responses;
}

std::string joined(const SheetValues& v)
{
    return "id " + v.id() + " age " + v.age + " first " + v.firstConviction + " codes " + v.codes + " arrests " +
           v.arrests + " answers " + v.responses;
}

// A fresh layout is used for each read because readSheet writes zone origins back into it.
scan::SheetReading readImage(const QImage& image)
{
    auto items = sampleScanItems();
    return scan::readSheet(scan::PrepareImage(sheet::toRgbImage(image)), items);
}

class SheetRoundTrip : public ::testing::Test
{
protected:
    std::vector<scan::ScanItem> items = sampleScanItems();
    CodeTables codes = sheetCodes();
};

// An unmarked sheet reads as N and 0 everywhere. The anchor is found where the renderer draws it,
// the reference box is at kReferenceOffset on the anchor's row, and the skew is 0.
TEST_F(SheetRoundTrip, BlankSheetReadsAsNothingMarked)
{
    const auto r = readImage(fillSheet(items, {}, {}, 1, codes));
    EXPECT_EQ(r.ID, "NNN-NN-NNNN");
    EXPECT_EQ(r.Age, "NN");
    EXPECT_EQ(r.FirstConviction, "NN");
    EXPECT_EQ(r.codes, (std::array<std::string, 4>{"0", "0", "0", "0"}));
    EXPECT_EQ(r.arrests, (std::array<std::string, 5>{"N", "N", "N", "N", "N"}));
    EXPECT_EQ(r.Responses, std::string(147, '0'));
    EXPECT_EQ(r.anchor, (scan::ScanPoint{sheet::kAnchorLeft, sheet::kAnchorTop}));
    EXPECT_EQ(r.reference, (scan::ScanPoint{sheet::kReferenceOffset, 0}));
    EXPECT_EQ(r.skew, 0);
}

// Seeds 1 to 5 are read without any degradation, and each reading must match its values exactly.
TEST_F(SheetRoundTrip, CleanSheetsReadExactly)
{
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::mt19937 rng(seed);
        const SheetValues values = randomValues(rng);
        const auto r = readImage(fillSheet(items, values.marks(), {}, seed, codes));
        EXPECT_EQ(joined(r), joined(values)) << "seed " << seed;
    }
}

// Forty seeds, from 100 to 139, each add realistic degradation such as skew, and the reading must
// still match exactly.
TEST_F(SheetRoundTrip, SpoiltSheetsReadExactly)
{
    for (unsigned seed = 100; seed < 140; ++seed) {
        std::mt19937 rng(seed);
        const SheetValues values = randomValues(rng);
        const Degradation how = realisticDegradation(rng);
        const auto r = readImage(fillSheet(items, values.marks(), how, seed, codes));
        EXPECT_EQ(joined(r), joined(values)) << "seed " << seed << " skew " << how.skewDegrees;
    }
}

} // namespace
} // namespace olp::test
