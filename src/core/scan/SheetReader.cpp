/*
 * Finds the anchor and reference boxes on a prepared mark image, takes the sheet's skew from the
 * reference box's angle, then walks the 169 zones in table order. Each zone's mark squares are
 * placed by polar steps from the anchor, and one mark per column or row is read. readSheet drives
 * the whole path: it checks the items, finds both boxes, refuses a page whose squares would fall
 * outside the image, and dispatches each zone by its index range to the digit, code or choice
 * reader. Those readers append to the fields of SheetReading. zonePositions shares the position
 * helpers with the readers, so the bounds check covers exactly the squares that are read.
 */
#include "core/scan/SheetReader.h"

#include <algorithm>

#include "core/Error.h"

namespace olp::scan {

namespace {

std::int16_t s16(int value)
{
    return static_cast<std::int16_t>(value);
}

// The white-then-black search that both boxes use: rows outer, columns inner; the
// white-seen flag is never cleared.
bool searchBox(const SheetView& view, int firstRow, int lastRow, int firstColumn, int lastColumn, ScanPoint& found)
{
    // Because the flag is never reset, a black pixel counts only after some white pixel has
    // appeared earlier in the scan, so black at the very start of the area is passed over. Pixels
    // beyond the image are neither white nor black and change nothing.
    bool whiteSeen = false;
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = firstColumn; x <= lastColumn; ++x) {
            const ScanPoint p{s16(x), s16(y)};
            if (view.isWhite(p)) {
                whiteSeen = true;
            } else if (whiteSeen && view.isBlack(p) && IsMarked(view, p, kBoxTestSize)) {
                found = p;
                return true;
            }
        }
    }
    return false;
}

// Position i lies i * dy along the skew turned 90 degrees, plus i / 2 extra pixels down (0, 0, 1,
// 1, 2, and so on, so 4 at i 9). Shift first moves the column by shift * dx along the row, and the
// position's index is the digit read.
std::vector<ScanPoint> digitColumnPositions(const ScanItem& item, ScanPoint origin, double skew, int shift)
{
    ScanPoint start = origin;
    start.x = s16(start.x + polarToPoint({shift * item.dx, skew}).x);
    std::vector<ScanPoint> points;
    for (int i = 0; i < item.DimY; ++i) {
        ScanPoint p = start + polarToPoint({i * item.dy, skew + 90});
        p.y = s16(p.y + i / 2);
        points.push_back(p);
    }
    return points;
}

// Court history rows raise each position by j / 2 + 1 pixels: 1, 1, 2, 2, 3 for j from 0.
std::vector<ScanPoint> rowPositions(const ScanItem& item, ScanPoint start, double skew)
{
    const bool history = item.isCourtHistoryRow();
    std::vector<ScanPoint> points;
    for (int j = 0; j < item.DimX; ++j) {
        ScanPoint p = start + polarToPoint({j * item.dx, skew});
        if (history)
            p.y = s16(p.y - (j / 2 + 1));
        points.push_back(p);
    }
    return points;
}

// Only the y of the shift step is used. readSheet passes row + 1, so the first code row lies one
// row spacing below the zone origin.
std::vector<ScanPoint> codeRowPositions(const ScanItem& item, ScanPoint origin, double skew, int shift)
{
    ScanPoint start = origin;
    start.y = s16(start.y + polarToPoint({shift * item.dy, skew + 90}).y);
    return rowPositions(item, start, skew);
}

// The one marked position, or -1 when none or several are marked.
int singleMark(const SheetView& view, const std::vector<ScanPoint>& points)
{
    int marked = -1;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        if (IsMarked(view, points[i], kMarkTestSize)) {
            if (marked >= 0)
                return -1;
            marked = i;
        }
    }
    return marked;
}

} // namespace

// The search runs in image coordinates, with the view's origin at (0, 0).
bool FindAnchorBox(const MarkImage& image, ScanPoint& found)
{
    return searchBox(SheetView{image, {}}, 0, 112, 5, 65, found);
}

bool FindReferenceBox(const SheetView& view, ScanPoint& found)
{
    // The limits keep the search inside image column 850 and not above image row 0. An anchor at x
    // 50 gives last column 800, and an anchor at y 30 gives first row -30.
    const int lastColumn = std::min(801, 850 - view.origin.x);
    const int firstRow = std::max(-88, -static_cast<int>(view.origin.y));
    return searchBox(view, firstRow, 112, 741, lastColumn, found);
}

// Adds the skew to the zone's stored angle, so the origin turns with the sheet.
ScanPoint zoneOrigin(const ScanItem& item, double skew)
{
    // The turn of the sheet moves the origin as much as the steps inside the zone.
    return polarToPoint({item.r, item.theta + skew});
}

// Appends one character: the marked position's index, or "N" when none or several positions are
// marked.
void ExtractVertNum(const SheetView& view, const ScanItem& item, ScanPoint origin, double skew, int shift,
                    std::string& result)
{
    const int digit = singleMark(view, digitColumnPositions(item, origin, skew, shift));
    result += digit < 0 ? std::string("N") : std::to_string(digit);
}

// An arrest row (firstNumber 0) appends "N" when unread, and an answer row appends "0". A mark at
// the second position of an answer row appends "2".
void readChoiceRow(const SheetView& view, const ScanItem& item, ScanPoint origin, double skew, int firstNumber,
                   std::string& result)
{
    const int j = singleMark(view, rowPositions(item, origin, skew));
    if (j >= 0)
        result += std::to_string(firstNumber + j);
    else
        result += firstNumber == 0 ? "N" : "0";
}

// A mark replaces the result with its 1-based position, while no mark appends "0". readSheet
// passes an empty string, so either way it ends up one character long.
void readCodeRow(const SheetView& view, const ScanItem& item, ScanPoint origin, double skew, int shift,
                 std::string& result)
{
    const int j = singleMark(view, codeRowPositions(item, origin, skew, shift));
    if (j >= 0)
        result = std::to_string(j + 1);
    else
        result += "0";
}

// An unknown reader value yields no positions.
std::vector<ScanPoint> zonePositions(const ScanItem& item, int zone, ScanPoint origin, double skew)
{
    switch (ScanZones::readerOf(zone)) {
    case ScanZones::Reader::DigitColumn:
        return digitColumnPositions(item, origin, skew, 0);
    case ScanZones::Reader::CodeRow:
        return codeRowPositions(item, origin, skew, zone - ScanZones::kCodeFirst + 1);
    case ScanZones::Reader::ArrestRow:
    case ScanZones::Reader::AnswerRow:
        return rowPositions(item, origin, skew);
    }
    return {};
}

SheetReading readSheet(const MarkImage& image, std::vector<ScanItem>& items)
{
    // The check comes first, since the loop indexes items[zone] for all 169 zones.
    checkScanItems(items, "ScanItem");
    SheetReading reading;
    if (!FindAnchorBox(image, reading.anchor))
        throw Error(kMsgAnchorBoxNotFound, "scan");
    // The skew is the angle of the reference box seen from the anchor.
    reading.anchorPolar = pointToPolar(reading.anchor);
    const SheetView view{image, reading.anchor};
    if (!FindReferenceBox(view, reading.reference))
        throw Error(kMsgReferenceBoxNotFound, "scan");
    reading.referencePolar = pointToPolar(reading.reference);
    reading.skew = reading.referencePolar.theta;
    const double skew = reading.skew;

    std::string digits;
    for (int zone = 0; zone < ScanZones::kCount; ++zone) {
        ScanItem& item = items[zone];
        const ScanPoint origin = zoneOrigin(item, skew);
        // The origin is written back into the caller's items, which is why they are taken by
        // non-const reference.
        item.x = origin.x;
        item.Y = origin.y;
        // A page cut short (a scanner glass shorter than the sheet) would read its
        // missing rows as unmarked; it is refused instead.
        for (const ScanPoint p : zonePositions(item, zone, origin, skew)) {
            const int x = reading.anchor.x + p.x;
            const int y = reading.anchor.y + p.y;
            // Both the top left and the bottom right corner of each 14-pixel square must be inside
            // the image.
            if (!image.contains(x, y) || !image.contains(x + kMarkTestSize - 1, y + kMarkTestSize - 1))
                throw Error(kMsgPageCutShort, "scan");
        }
        if (zone < ScanZones::kAgeFirst) {
            ExtractVertNum(view, item, origin, skew, 0, digits);
        } else if (zone < ScanZones::kFirstConvictionFirst) {
            ExtractVertNum(view, item, origin, skew, 0, reading.Age);
        } else if (zone < ScanZones::kCodeFirst) {
            ExtractVertNum(view, item, origin, skew, 0, reading.FirstConviction);
        } else if (zone < ScanZones::kArrestFirst) {
            const int row = zone - ScanZones::kCodeFirst;
            readCodeRow(view, item, origin, skew, row + 1, reading.codes[row]);
        } else if (zone < ScanZones::kAnswerFirst) {
            readChoiceRow(view, item, origin, skew, 0, reading.arrests[zone - ScanZones::kArrestFirst]);
        } else {
            readChoiceRow(view, item, origin, skew, 1, reading.Responses);
        }
    }
    // Splits the nine digit characters 3-2-4, so 123456789 becomes 123-45-6789.
    reading.ID = digits.substr(0, 3) + "-" + digits.substr(3, 2) + "-" + digits.substr(5, 4);
    return reading;
}

// Compares the text against the two box messages only, so a page cut short is not counted here.
bool isMissingBox(const std::string& errorText)
{
    return errorText == kMsgAnchorBoxNotFound || errorText == kMsgReferenceBoxNotFound;
}

} // namespace olp::scan
