#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/scan/ScanGeometry.h"

namespace SQLite {
class Database;
}

namespace olp::scan {

// One reading zone of the answer sheet: a row of the question bank's ScanItem table.
struct ScanItem
{
    std::string LocationName;
    double r = 0;       // origin relative to the anchor box: distance in pixels
    double theta = 0;   // and angle in degrees
    std::int16_t x = 0; // the origin as a point, worked out by each reading
    std::int16_t Y = 0;
    int DimX = 0;  // positions in a row
    int DimY = 0;  // positions in a column
    double dx = 0; // pixels between positions along a row (and between columns)
    double dy = 0; // pixels between positions along a column
    std::int64_t rowid = 0;

    // A court history row: its name starts with "HISTORY" in any case.
    bool isCourtHistoryRow() const;
};

// The sheet's zones in the order the reader consumes them.
namespace ScanZones {
constexpr int kCount = 169;
constexpr int kIdFirst = 0; // nine digit columns
constexpr int kIdDigits = 9;
constexpr int kAgeFirst = 9;              // two digit columns
constexpr int kFirstConvictionFirst = 11; // two digit columns
constexpr int kCodeFirst = 13;            // gender, race, education, marital
constexpr int kCodeRows = 4;
constexpr int kArrestFirst = 17; // total, domestic, alcohol, drug, assault
constexpr int kArrestRows = 5;
constexpr int kAnswerFirst = 22; // items 1 to 147
constexpr int kAnswerRows = 147;

enum class Reader
{
    DigitColumn,
    CodeRow,
    ArrestRow,
    AnswerRow
};
Reader readerOf(int zone);
} // namespace ScanZones

constexpr const char* kScanItemTable = "ScanItem";
constexpr const char* kScanItemSource = "ScanItem.tsv";

// Reads the readable source of the table (UTF-8, tab-separated, a header line naming
// the columns LocationName r theta x Y DimX DimY dx dy, then the 169 zones in order).
// Throws olp::Error naming the file and line that is wrong.
std::vector<ScanItem> readScanItemSource(const std::string& path);

// Creates the ScanItem table in an open database and fills it in order.
void writeScanItemTable(SQLite::Database& db, const std::vector<ScanItem>& items);

// The zones of the question bank's ScanItem table in table order, checked so that no
// zone can send the reader off the page. Throws olp::Error saying what is wrong.
std::vector<ScanItem> readScanItems(const std::string& dbPath);

// Throws olp::Error when the zones do not make a sheet the reader can read: the wrong
// number of rows, a count or distance no printed sheet could have, or an answer row of
// more positions than its item has answers. `where` names the source for the message,
// `lineNumbers` (when given) the line of each zone in it.
void checkScanItems(const std::vector<ScanItem>& items, const std::string& where,
                    const std::vector<int>& lineNumbers = {});

} // namespace olp::scan
