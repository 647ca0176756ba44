#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/scan/ScanLayout.h"
#include "core/scan/SheetImage.h"

namespace olp::scan {

// The screens' texts when a box is missing; "Aborting scan." follows on a line of its own.
constexpr const char* kMsgAnchorBoxNotFound = "Anchor Box not found";
constexpr const char* kMsgReferenceBoxNotFound = "Reference Box not found";
constexpr const char* kMsgAbortingScan = "Aborting scan.";
constexpr const char* kMsgPageCutShort =
    "The scanned page ends before the answer sheet does, so some answers cannot be read. Scan the whole "
    "8.5 x 14 inch (legal) page, top first.";

// Mark squares: the boxes are tested with 6, every zone position with 14.
constexpr int kBoxTestSize = 6;
constexpr int kMarkTestSize = 14;

// The anchor box: rows 0-112, in each columns 5-65; the first black pixel after white
// has been seen where a size-6 mark holds. `found` is its image position.
bool FindAnchorBox(const MarkImage& image, ScanPoint& found);

// The reference box relative to the anchor, searched the same way (rows, then columns):
// columns 741 to the smaller of 801 and 850 minus the anchor's x, rows from the larger of
// -88 and minus the anchor's y, to 112.
bool FindReferenceBox(const SheetView& view, ScanPoint& found);

// Zone readers. `origin` is the zone's origin relative to the anchor and `skew` the
// sheet's angle in degrees; each appends to (or sets) `result` as its zone type says.
void ExtractVertNum(const SheetView& view, const ScanItem& item, ScanPoint origin, double skew, int shift,
                    std::string& result);
// Positions numbered from `firstNumber`: 0 for the arrest rows, 1 for the answers.
void readChoiceRow(const SheetView& view, const ScanItem& item, ScanPoint origin, double skew, int firstNumber,
                   std::string& result);
void readCodeRow(const SheetView& view, const ScanItem& item, ScanPoint origin, double skew, int shift,
                 std::string& result);

// Where a zone's mark squares lie relative to the anchor box (top left corners), as the
// readers test them: the printed sheet draws its bubbles from the same positions.
std::vector<ScanPoint> zonePositions(const ScanItem& item, int zone, ScanPoint origin, double skew);
// The zone's origin on a sheet turned by `skew` degrees about the anchor box.
ScanPoint zoneOrigin(const ScanItem& item, double skew);

// Everything one sheet yields.
struct SheetReading
{
    ScanPoint anchor;       // image position of the anchor box
    PolarValue anchorPolar; // relative to the image's top left corner
    ScanPoint reference;    // relative to the anchor box
    PolarValue referencePolar;
    double skew = 0; // degrees

    std::string ID;                     // "ddd-dd-dddd", "N" for an unreadable digit
    std::string Age;                    // two characters
    std::string FirstConviction;        // two characters
    std::array<std::string, 4> codes;   // gender, race, education, marital: one digit, "0" unreadable
    std::array<std::string, 5> arrests; // total, domestic, alcohol, drug, assault
    std::string Responses;              // 147 characters, "0" for a blank or multiply marked item
};

// Finds the boxes and reads every zone of `items` (in table order), writing each
// zone's origin back into its x and Y. Throws olp::Error with kMsgAnchorBoxNotFound or
// kMsgReferenceBoxNotFound as its text when a box is missing, and with kMsgPageCutShort
// when a zone lies beyond the image.
SheetReading readSheet(const MarkImage& image, std::vector<ScanItem>& items);

// True when the error is one of the two missing-box messages.
bool isMissingBox(const std::string& errorText);

} // namespace olp::scan
