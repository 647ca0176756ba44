// The sheet reader's rules on small hand-made images: rounding, colour preparation,
// the mark test, the box searches and the checks on the layout table.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "SheetFiller.h"
#include "TempFolder.h"
#include "core/Error.h"
#include "core/app/ProgramFolder.h"
#include "core/scan/SheetReader.h"
#include "core/testdef/QuestionBank.h"

namespace olp::test {
namespace {

using scan::MarkImage;
using scan::ScanPoint;

// Pixels are stored row by row, width times height of them. The size_t cast keeps that product
// from overflowing int.
MarkImage whiteImage(int width, int height)
{
    MarkImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, MarkImage::kWhite);
    return image;
}

// Pixels outside the image are skipped, so a rectangle may hang off any edge.
void blacken(MarkImage& image, int x, int y, int width, int height)
{
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            if (image.contains(column, row))
                image.pixels[static_cast<std::size_t>(row) * image.width + column] = MarkImage::kBlack;
}

// ScanPoint holds 16-bit coordinates, so test values must stay within that range.
ScanPoint at(int x, int y)
{
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// Ties go to the even neighbour for both signs: 2.5 becomes 2 and -1.5 becomes -2. Values just off
// the half, such as 2.5001, round normally to 3.
TEST(ScanGeometry, RoundsHalfToEven)
{
    const struct
    {
        double value;
        int rounded;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},      {-0.5, 0}, {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7.0, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(scan::roundHalfEven(c.value), c.rounded) << c.value;
}

// Theta is in degrees and results are rounded half to even: r 2.5 at 0 gives x 2 and r 3.5 gives
// 4. At 1300 and 1 degree, x is 1299.8, which rounds to 1300, and y is 22.69, which rounds to 23.
TEST(ScanGeometry, ConvertsBetweenPolarAndPoint)
{
    const struct
    {
        double r, theta;
        int x, y;
    } toPoint[] = {{10, 0, 10, 0},          {10, 90, 0, 10},     {2.5, 0, 2, 0},     {3.5, 0, 4, 0},
                   {5, 53.130102354, 3, 4}, {100, 180, -100, 0}, {1300, 1, 1300, 23}};
    for (const auto& c : toPoint)
        EXPECT_EQ(scan::polarToPoint({c.r, c.theta}), at(c.x, c.y)) << c.r << " " << c.theta;

    // Theta comes back in degrees, so a point straight down at (0, 25) gives r 25 and theta 90.
    const auto straightDown = scan::pointToPolar(at(0, 25));
    EXPECT_DOUBLE_EQ(straightDown.r, 25);
    EXPECT_DOUBLE_EQ(straightDown.theta, 90);
    const auto leftUp = scan::pointToPolar(at(-3, 4));
    EXPECT_DOUBLE_EQ(leftUp.r, 5);
    // The arctangent of y / x, not the angle of the quadrant.
    EXPECT_NEAR(leftUp.theta, -53.1301, 1e-4);
}

// Cases pair values on either side of the border. Grey 179 is a mark and grey 180 is paper, and
// (179,100,50) against (180,100,50) shows that one channel alone moves a pixel across. Coloured
// print such as the sheet's red, pink and blue ink is dropped.
TEST(PrepareImage, KeepsOnlyDarkSamplesAsMarks)
{
    const struct
    {
        std::uint8_t r, g, b;
        bool mark;
    } cases[] = {
        {255, 255, 255, false}, {0, 0, 0, true},       {180, 180, 180, false}, // K 75: paper
        {179, 179, 179, true},  {255, 0, 0, false},    {215, 30, 30, false},   // the sheet's red
        {255, 192, 203, false}, {120, 120, 130, true}, {60, 60, 200, false},   // blue ink drops out too
        {179, 100, 50, true},   {180, 100, 50, false},
    };
    // The image is a single row with one pixel per case, in the table's order.
    scan::RgbImage page(static_cast<int>(std::size(cases)), 1);
    for (int i = 0; i < page.width; ++i) {
        page.pixel(i, 0)[0] = cases[i].r;
        page.pixel(i, 0)[1] = cases[i].g;
        page.pixel(i, 0)[2] = cases[i].b;
    }
    const MarkImage marks = scan::PrepareImage(page);
    for (int i = 0; i < page.width; ++i)
        EXPECT_EQ(marks.isBlack(i, 0), cases[i].mark)
            << int(cases[i].r) << "," << int(cases[i].g) << "," << int(cases[i].b);
}

// Blackens `count` pixels of the square at (10, 10), row by row, from offset `from`.
MarkImage squareWith(int size, int from, int span, int count)
{
    MarkImage image = whiteImage(40, 40);
    int done = 0;
    // Squares of side span are filled row by row from (10 + from, 10 + from), stopping once count
    // pixels are black.
    for (int dy = from; dy < from + span && done < count; ++dy)
        for (int dx = from; dx < from + span && done < count; ++dx, ++done)
            blacken(image, 10 + dx, 10 + dy, 1, 1);
    (void)size;
    return image;
}

// For size 14, only the inner 10 by 10 square two pixels in is tested, and it needs 20 of its 100
// pixels. For size 6, the whole 6 by 6 square is tested, and it needs 11 of its 36.
TEST(IsMarked, CountsBlackPixelsAgainstTheSizesThreshold)
{
    const struct
    {
        int size, from, span, count;
        bool marked;
        const char* what;
    } cases[] = {
        {14, 2, 10, 19, false, "19 of the inner 100"},
        {14, 2, 10, 20, true, "20 of the inner 100"},
        {14, 2, 10, 100, true, "all of the inner square"},
        {14, 0, 2, 4, false, "only the outer ring"},
        {6, 0, 6, 10, false, "10 of 36"},
        {6, 0, 6, 11, true, "11 of 36"},
    };
    for (const auto& c : cases) {
        const MarkImage image = squareWith(c.size, c.from, c.span, c.count);
        EXPECT_EQ(scan::IsMarked({image, {}}, at(10, 10), c.size), c.marked) << c.what;
    }
    // The ring outside the inner square is never tested.
    MarkImage ring = whiteImage(40, 40);
    // The next lines leave only a two-pixel black ring around a white 10 by 10 centre, so all of
    // the blackness falls outside the tested square.
    blacken(ring, 10, 10, 14, 14);
    blacken(ring, 12, 12, 10, 10);
    for (int i = 0; i < 100; ++i)
        ring.pixels[static_cast<std::size_t>(12 + i / 10) * 40 + 12 + i % 10] = MarkImage::kWhite;
    EXPECT_FALSE(scan::IsMarked({ring, {}}, at(10, 10), 14));
}

// A 7 by 7 box is found only when its top-left corner lies in columns 5 to 65 and rows up to 112.
// A 2-wide box at column 4 passes the mark test only from column 4 itself, which is outside that
// range.
TEST(FindAnchorBox, SearchesColumnsFiveToSixtyFiveOfRowsUpTo112)
{
    const struct
    {
        int x, y, width;
        bool found;
        const char* what;
    } cases[] = {
        {5, 40, 7, true, "left edge of the area"},
        {65, 40, 7, true, "right edge of the area"},
        {66, 40, 7, false, "column 66"},
        {4, 40, 2, false, "column 4, seen by the mark test only from there"},
        {30, 112, 7, true, "last row"},
        {30, 113, 7, false, "row 113"},
    };
    for (const auto& c : cases) {
        // An 850 by 1400 image is the 8.5 by 14 inch sheet at 100 dpi.
        MarkImage image = whiteImage(850, 1400);
        blacken(image, c.x, c.y, c.width, 7);
        ScanPoint found;
        EXPECT_EQ(scan::FindAnchorBox(image, found), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(found, at(c.x, c.y)) << c.what;
        }
    }
}

TEST(FindAnchorBox, NeedsWhiteBeforeBlackAndASolidSquare)
{
    // A page black from its first pixel (an upside-down dark border) has no white before it.
    MarkImage dark = whiteImage(850, 1400);
    blacken(dark, 0, 0, 850, 200);
    ScanPoint found;
    EXPECT_FALSE(scan::FindAnchorBox(dark, found));

    // Specks that fail the size-6 test are passed over for the box below them.
    MarkImage specks = whiteImage(850, 1400);
    // The 2 by 2 speck has 4 pixels and the 1 by 6 speck has 6, both under the 11 of 36 the size-6
    // test needs. The 7 by 7 box below them passes.
    blacken(specks, 20, 10, 2, 2);
    blacken(specks, 50, 20, 1, 6);
    blacken(specks, 33, 60, 7, 7);
    ASSERT_TRUE(scan::FindAnchorBox(specks, found));
    EXPECT_EQ(found, at(33, 60));
}

// Results are relative to the anchor. Across it runs from relative column 741 to 790 when the
// anchor is at 60, which is image column 850, or to 801 when the anchor is at 40. Down it runs
// from 88 rows above to 112 rows below, but never above image row 0.
TEST(FindReferenceBox, StopsAtImageColumn850AndSearchesRowsFirst)
{
    const struct
    {
        int anchorX, anchorY, boxX, boxY;
        bool found;
        const char* what;
        int width = 7;
        int height = 7;
    } cases[] = {
        {60, 40, 790, 0, true, "anchor at 60: relative column 790 is image column 850"},
        {60, 40, 791, 0, false, "anchor at 60: relative column 791 is beyond"},
        {40, 40, 801, 0, true, "anchor at 40: up to relative column 801"},
        {40, 40, 802, 0, false, "relative column 802"},
        // Narrow shapes that the size-6 test accepts only from their own first column or row.
        {40, 40, 740, 0, false, "relative column 740", 2, 7},
        {40, 40, 741, 0, true, "relative column 741", 2, 7},
        {40, 30, 760, -30, true, "no higher than the image's first row"},
        {40, 100, 760, -88, true, "88 rows above the anchor", 7, 2},
        {40, 100, 760, -89, false, "89 rows above the anchor", 7, 2},
        {40, 40, 760, 112, true, "112 rows below"},
        {40, 40, 760, 113, false, "113 rows below"},
    };
    for (const auto& c : cases) {
        MarkImage image = whiteImage(900, 1400);
        blacken(image, c.anchorX + c.boxX, c.anchorY + c.boxY, c.width, c.height);
        ScanPoint found;
        EXPECT_EQ(scan::FindReferenceBox({image, at(c.anchorX, c.anchorY)}, found), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(found, at(c.boxX, c.boxY)) << c.what;
        }
    }

    // Of two boxes the higher one is found first, even when it lies further right.
    MarkImage two = whiteImage(850, 1400);
    blacken(two, 40 + 745, 40 + 10, 7, 7);
    blacken(two, 40 + 790, 40 - 5, 7, 7);
    ScanPoint found;
    ASSERT_TRUE(scan::FindReferenceBox({two, at(40, 40)}, found));
    EXPECT_EQ(found, at(790, -5));
}

// This returns the error text, or "read" when the sheet is read without error.
std::string readError(MarkImage image)
{
    auto items = sampleScanItems();
    try {
        scan::readSheet(image, items);
    } catch (const Error& e) {
        return e.text();
    }
    return "read";
}

// The refusals come in order: no anchor, then no reference box, then a page too short. A height of
// 1170 pixels is 11.7 inches at 100 dpi.
TEST(readSheet, RefusesPagesWithoutBoxesOrCutShort)
{
    MarkImage blank = whiteImage(850, 1400);
    EXPECT_EQ(readError(blank), scan::kMsgAnchorBoxNotFound);

    MarkImage anchorOnly = whiteImage(850, 1400);
    blacken(anchorOnly, 40, 40, 7, 7);
    EXPECT_EQ(readError(anchorOnly), scan::kMsgReferenceBoxNotFound);

    MarkImage both = anchorOnly;
    blacken(both, 800, 40, 7, 7);
    EXPECT_EQ(readError(both), "read");

    // A letter-size glass stops at 11.7 inches: the last rows of answers are missing.
    MarkImage letter = whiteImage(850, 1170);
    blacken(letter, 40, 40, 7, 7);
    blacken(letter, 800, 40, 7, 7);
    EXPECT_EQ(readError(letter), scan::kMsgPageCutShort);
}

// zoneOrigin adds the skew to the zone's polar angle. At the last row's radius, 1 degree moves x
// by 20 pixels or more.
TEST(readSheet, TurnsTheZoneOriginWithTheSheet)
{
    // On a sheet turned by 1 degree the last row of answers lies some 23 pixels to the
    // side of where it lies on a straight sheet; the origin follows the skew.
    const auto items = sampleScanItems();
    const scan::ScanItem& last = items.back();
    const ScanPoint straight = scan::zoneOrigin(last, 0);
    const ScanPoint turned = scan::zoneOrigin(last, 1);
    EXPECT_EQ(turned, scan::polarToPoint({last.r, last.theta + 1}));
    EXPECT_GE(std::abs(turned.x - straight.x), 20);
}

// Each doubled zone reads as its unreadable value: N in an ID column, 0 for an answer, N for
// arrests and 0 for a code. Single marks such as item 89's 3 still read normally.
TEST(readSheet, ReadsDoubleMarksAsUnreadable)
{
    auto items = sampleScanItems();
    const CodeTables codes = sheetCodes();
    SheetValues values;
    values.idDigits = "123456789";
    values.responses[0] = '1';
    values.responses[88] = '3';
    SheetMarks marks = values.marks();
    marks.mark(scan::ScanZones::kIdFirst + 1, 7);     // second mark in the ID's second column
    marks.mark(scan::ScanZones::kAnswerFirst + 0, 1); // item 1: True and False
    marks.mark(scan::ScanZones::kArrestFirst + 2, 3); // alcohol arrests: 3 and 5
    marks.mark(scan::ScanZones::kArrestFirst + 2, 5);
    marks.mark(scan::ScanZones::kCodeFirst + 1, 0); // race: 1 and 2
    marks.mark(scan::ScanZones::kCodeFirst + 1, 1);
    const auto r = scan::readSheet(scan::PrepareImage(sheet::toRgbImage(fillSheet(items, marks, {}, 3, codes))), items);
    EXPECT_EQ(r.ID, "1N3-45-6789");
    EXPECT_EQ(r.Responses[0], '0');
    EXPECT_EQ(r.Responses[88], '3');
    EXPECT_EQ(r.arrests[2], "N");
    EXPECT_EQ(r.codes[1], "0");
    // Every zone's origin was written back for the straight sheet.
    EXPECT_EQ(items.back().x, scan::zoneOrigin(items.back(), 0).x);
    EXPECT_EQ(items.back().Y, scan::zoneOrigin(items.back(), 0).y);
}

// The text goes through a real TSV file and readScanItemSource, and the function returns the error
// text or "read".
std::string layoutError(const std::string& source)
{
    TempFolder dir;
    dir.write("ScanItem.tsv", source);
    try {
        scan::readScanItemSource(dir.file("ScanItem.tsv"));
    } catch (const Error& e) {
        return e.text();
    }
    return "read";
}

TEST(ScanLayout, RefusesLayoutsTheReaderCannotUse)
{
    const std::string good = [] {
        std::ifstream in(std::string(OLPPP_SAMPLE_DIR) + "/questions/ScanItem.tsv");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_EQ(layoutError(good), "read");
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const auto lineOf = [&](const std::string& name) {
        const std::size_t start = good.find(name);
        return good.substr(start, good.find('\n', start) - start);
    };
    // The line with its DimX (the sixth field, followed by DimY 1) changed.
    const auto withDimX = [](const std::string& line, const std::string& from, const std::string& to) {
        std::string changed = line;
        const std::string field = "\t" + from + "\t1\t";
        changed.replace(changed.rfind(field), field.size(), "\t" + to + "\t1\t");
        return changed;
    };
    const std::string item1 = lineOf("ITEM001\t");
    const std::string item89 = lineOf("ITEM089\t");
    const struct
    {
        std::string source;
        std::string expected;
    } cases[] = {
        {good.substr(0, good.rfind("ITEM147")), "has 168 zones"},
        {replaced("LocationName\tr", "Name\tr"), "the header must name"},
        {replaced("ID1\t172.626765", "ID1\tfar"), "r \"far\" is not a number"},
        {replaced("GENDER\t395.600809\t73.855661\t110\t380\t2", "GENDER\t395.600809\t73.855661\t110\t380\t10"),
         "needs DimX from 1 to 9"},
        {replaced("ID1\t172.626765\t79.992020\t30\t170\t1\t10", "ID1\t172.626765\t79.992020\t30\t170\t1\t11"),
         "needs DimY from 1 to 10"},
        {replaced("ID1\t172.626765", "ID1\t9999"), "lies off the page"},
        // Answer rows: no more positions than the item has answers.
        {replaced(item1, withDimX(item1, "2", "3")),
         ", line 24 cannot be read: zone 23 (ITEM001) needs DimX from 1 to 2, the answers item 1 has"},
        {replaced(item89, withDimX(item89, "4", "5")),
         ", line 112 cannot be read: zone 111 (ITEM089) needs DimX from 1 to 4, the answers item 89 has"},
    };
    for (const auto& c : cases)
        EXPECT_NE(layoutError(c.source).find(c.expected), std::string::npos)
            << c.expected << ": " << layoutError(c.source);
}

// The program folder's question bank must give the same zones as the sample source, with stored
// origins equal to zoneOrigin at skew 0. Without its ScanItem table, the bank is refused.
TEST(ScanLayout, QuestionBankHoldsTheSampleLayout)
{
    TempFolder home;
    initialiseProgramFolder(home.path(), sampleFolder());
    const std::string bank = home.file(QuestionBank::kFileName);
    auto items = scan::readScanItems(bank);
    const auto source = sampleScanItems();
    ASSERT_EQ(items.size(), source.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].LocationName, source[i].LocationName);
        EXPECT_EQ(scan::zoneOrigin(items[i], 0), (ScanPoint{items[i].x, items[i].Y})) << items[i].LocationName;
    }
    // Each answer row has as many positions as its item has choices.
    for (int item = 1; item <= 147; ++item)
        EXPECT_EQ(items[scan::ScanZones::kAnswerFirst + item - 1].DimX, TestSpec::choiceCountOfItem(item)) << item;

    // The database is opened read-write only so that the layout table can be dropped.
    SQLite::Database db(bank, SQLite::OPEN_READWRITE);
    db.exec("DROP TABLE ScanItem");
    try {
        scan::readScanItems(bank);
        ADD_FAILURE() << "a bank without its layout was read";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("has no answer sheet layout"), std::string::npos) << e.text();
    }
}

} // namespace
} // namespace olp::test
