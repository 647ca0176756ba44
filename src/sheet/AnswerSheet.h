#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "core/scan/ScanLayout.h"

class QPainter;
class QPrinter;

namespace olp {
struct CodeTables;
}

namespace olp::sheet {

// Where the printed sheet puts its two black boxes, in pixels at 100 dpi from the
// page's top left corner. Both lie inside the reader's search areas with room for a
// sheet fed a little off; nothing else printed in black comes near them.
constexpr int kAnchorLeft = 40;
constexpr int kAnchorTop = 40;
constexpr int kReferenceOffset = 760; // to the right of the anchor, same row
// Small, so that the corner the reader finds on a turned sheet moves only a pixel or two.
constexpr int kBoxSize = 7;

// Labels, bubbles and write-in boxes: a red the reader's black plane drops.
QColor dropoutColour();

// Paints the blank answer sheet for `items` (the 169 zones in table order) on a painter
// whose unit is 1/100 inch with the origin at the page's top left corner: the two boxes
// in black, a bubble on every square the reader tests, labels, and fields for the
// client's name and the date.
void paintAnswerSheet(QPainter& painter, const std::vector<scan::ScanItem>& items, const CodeTables& codes);

// The sheet as an image of the 8.5 x 14 inch page at `dpi`.
QImage renderAnswerSheet(const std::vector<scan::ScanItem>& items, const CodeTables& codes, double dpi = 100);

// Prints one sheet on a printer (a device or a PDF file) set to legal paper with no
// margins. Returns an empty text when it printed, else why not.
QString printAnswerSheet(QPrinter& printer, const std::vector<scan::ScanItem>& items, const CodeTables& codes);

// Writes the sheet to a PDF file. Throws olp::Error when the file cannot be written.
void writeAnswerSheetPdf(const std::string& path, const std::vector<scan::ScanItem>& items, const CodeTables& codes);

} // namespace olp::sheet
