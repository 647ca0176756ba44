/*
 * Loads the answer sheet layout, one zone per row, either from a tab-separated source file or from
 * the ScanItem table of the question bank, and can write it into that table. Both readers end in
 * checkScanItems, which demands the exact zone count and bounds each zone's position, spacing and
 * position counts by the reader its zone index selects through ScanZones::readerOf. The source
 * reader keeps the file line of each zone so a refusal can point at it. Every failure, including
 * SQLite exceptions, surfaces as an Error naming the file or database.
 */
#include "core/scan/ScanLayout.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <cctype>
#include <cmath>

#include "core/Error.h"
#include "core/testdef/TestDefinition.h"
#include "core/util/DatabaseFile.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp::scan {

// Compares the first seven characters case-insensitively, so "history 2" and "HISTORYx" both
// match; names shorter than seven characters never do.
bool ScanItem::isCourtHistoryRow() const
{
    if (LocationName.size() < 7)
        return false;
    std::string head = LocationName.substr(0, 7);
    for (char& c : head)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return head == "HISTORY";
}

// The zone index alone picks the reader: indices below kCodeFirst are digit columns, then code
// rows up to kArrestFirst, arrest rows up to kAnswerFirst, and answer rows from there on.
ScanZones::Reader ScanZones::readerOf(int zone)
{
    if (zone < kCodeFirst)
        return Reader::DigitColumn;
    if (zone < kArrestFirst)
        return Reader::CodeRow;
    if (zone < kAnswerFirst)
        return Reader::ArrestRow;
    return Reader::AnswerRow;
}

namespace {

// The header is compared to these names exactly, case included, so "y" in place of "Y" is refused.
constexpr const char* kColumns[] = {"LocationName", "r", "theta", "x", "Y", "DimX", "DimY", "dx", "dy"};
constexpr int kColumnCount = 9;

double numberField(const std::string& text, const std::string& where, const char* column)
{
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole field must parse: "12px" stops after two characters and is refused, as are an
    // empty field, "inf" and "nan".
    if (used == 0 || used != text.size() || !std::isfinite(value))
        throw Error(where + ": " + column + " \"" + text + "\" is not a number.", where);
    return value;
}

std::int16_t coordinateField(double value, const std::string& where, const char* column)
{
    // Coordinates must be whole and within ±32767, so 12.5 or 40000 is refused before the cast to
    // int16.
    if (value != std::floor(value) || std::abs(value) > 32767)
        throw Error(where + ": " + column + " must be a whole number of pixels.", where);
    return static_cast<std::int16_t>(value);
}

int countField(double value, const std::string& where, const char* column)
{
    // Counts must be whole and from 0 to 1000; checkScanItems narrows the count each reader uses
    // further.
    if (value != std::floor(value) || value < 0 || value > 1000)
        throw Error(where + ": " + column + " must be a whole number of positions.", where);
    return static_cast<int>(value);
}

} // namespace

std::vector<ScanItem> readScanItemSource(const std::string& path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes)
        throw Error("The answer sheet layout " + path + " is missing.", path);
    int lineNumber = 0;
    std::vector<ScanItem> items;
    std::vector<int> lineNumbers;
    for (const std::string& line : splitLines(*bytes)) {
        ++lineNumber;
        const std::string where = path + ", line " + std::to_string(lineNumber);
        const auto fields = splitTabs(line);
        // The first line is always taken as the header, even when empty.
        if (lineNumber == 1) {
            bool header = fields.size() == kColumnCount;
            for (int c = 0; header && c < kColumnCount; ++c)
                header = fields[c] == kColumns[c];
            if (!header)
                throw Error(where + ": the header must name the columns LocationName, r, theta, x, Y, DimX, DimY, "
                                    "dx, dy, separated by tabs.",
                            where);
            continue;
        }
        // Blank lines are skipped but still counted, so later messages cite the real file line.
        if (line.empty())
            continue;
        if (fields.size() != kColumnCount)
            throw Error(where + ": " + std::to_string(fields.size()) + " fields where 9 are needed.", where);
        ScanItem item;
        // Kept parallel to items, so entry i is the file line of zone i.
        lineNumbers.push_back(lineNumber);
        item.LocationName = fields[0];
        item.r = numberField(fields[1], where, "r");
        item.theta = numberField(fields[2], where, "theta");
        item.x = coordinateField(numberField(fields[3], where, "x"), where, "x");
        item.Y = coordinateField(numberField(fields[4], where, "Y"), where, "Y");
        item.DimX = countField(numberField(fields[5], where, "DimX"), where, "DimX");
        item.DimY = countField(numberField(fields[6], where, "DimY"), where, "DimY");
        item.dx = numberField(fields[7], where, "dx");
        item.dy = numberField(fields[8], where, "dy");
        items.push_back(std::move(item));
    }
    checkScanItems(items, path, lineNumbers);
    return items;
}

void checkScanItems(const std::vector<ScanItem>& items, const std::string& where, const std::vector<int>& lineNumbers)
{
    // The layout must have exactly kCount zones; a missing or extra row shifts every zone onto the
    // wrong reader.
    if (static_cast<int>(items.size()) != ScanZones::kCount)
        throw Error("The answer sheet layout " + where + " has " + std::to_string(items.size()) +
                        " zones; the sheet needs " + std::to_string(ScanZones::kCount) + ".",
                    where);
    for (int zone = 0; zone < ScanZones::kCount; ++zone) {
        const ScanItem& item = items[zone];
        const std::string name = "zone " + std::to_string(zone + 1) + " (" + item.LocationName + ")";
        // When no line numbers are given, as from readScanItems, messages name only the path.
        const std::string place = static_cast<std::size_t>(zone) < lineNumbers.size()
                                      ? where + ", line " + std::to_string(lineNumbers[static_cast<std::size_t>(zone)])
                                      : where;
        const auto refuse = [&](const std::string& what) {
            throw Error("The answer sheet layout " + place + " cannot be read: " + name + " " + what + ".",
                        place + ", " + name);
        };
        // Written as !(r >= 0 && r <= 3000) so that a NaN r also fails.
        if (!(item.r >= 0 && item.r <= 3000) || !std::isfinite(item.theta) || std::abs(item.theta) > 3600)
            refuse("lies off the page");
        if (!(item.dx >= 0 && item.dx <= 300) || !(item.dy >= 0 && item.dy <= 300))
            refuse("has a spacing dx or dy outside 0 to 300 pixels");
        // Each reader turns a position into one character, so its counts stay below 10
        // (digits 0-9; codes and answers 1-9).
        switch (ScanZones::readerOf(zone)) {
        // Only the dimension a reader steps through is checked; the other is left as read.
        case ScanZones::Reader::DigitColumn:
            if (item.DimY < 1 || item.DimY > 10)
                refuse("needs DimY from 1 to 10");
            break;
        case ScanZones::Reader::ArrestRow:
            if (item.DimX < 1 || item.DimX > 10)
                refuse("needs DimX from 1 to 10");
            break;
        case ScanZones::Reader::CodeRow:
            if (item.DimX < 1 || item.DimX > 9)
                refuse("needs DimX from 1 to 9");
            break;
        case ScanZones::Reader::AnswerRow: {
            // A mark in a position past the item's answers would be an answer that
            // scoring refuses, so the whole sheet could not be saved.
            const int itemNumber = zone - ScanZones::kAnswerFirst + 1;
            const int answers = TestSpec::choiceCountOfItem(itemNumber);
            // For example, an item with 3 choices accepts DimX of 1, 2 or 3.
            if (item.DimX < 1 || item.DimX > answers)
                refuse("needs DimX from 1 to " + std::to_string(answers) + ", the answers item " +
                       std::to_string(itemNumber) + " has");
            break;
        }
        }
    }
}

void writeScanItemTable(SQLite::Database& db, const std::vector<ScanItem>& items)
{
    // The table is created, not replaced, so this is for a database that lacks ScanItem; SQLite
    // throws if it already exists.
    db.exec("CREATE TABLE \"ScanItem\" (LocationName TEXT, r REAL, theta REAL, x INTEGER, Y INTEGER, "
            "DimX INTEGER, DimY INTEGER, dx REAL, dy REAL)");
    SQLite::Statement insert(db, "INSERT INTO \"ScanItem\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const ScanItem& item : items) {
        insert.bind(1, item.LocationName);
        insert.bind(2, item.r);
        insert.bind(3, item.theta);
        insert.bind(4, item.x);
        insert.bind(5, item.Y);
        insert.bind(6, item.DimX);
        insert.bind(7, item.DimY);
        insert.bind(8, item.dx);
        insert.bind(9, item.dy);
        insert.exec();
        // Reset lets the one prepared statement be rebound for the next zone.
        insert.reset();
    }
}

namespace {

SQLite::Database openForLayout(const std::string& dbPath, int flags)
{
    if (!fileExists(dbPath))
        throw Error("The question bank " + dbPath +
                        " is missing, so the answer sheet layout cannot be read. "
                        "Set up the program folder again.",
                    dbPath);
    // Any interrupted write is rolled back before opening, so the layout is read from a consistent
    // file.
    rollBackInterruptedWrite(dbPath);
    return SQLite::Database(dbPath, flags);
}

} // namespace

std::vector<ScanItem> readScanItems(const std::string& dbPath)
{
    std::vector<ScanItem> items;
    try {
        // Opened read-only; reading the layout never changes the question bank.
        SQLite::Database db = openForLayout(dbPath, SQLite::OPEN_READONLY);
        if (!db.tableExists(kScanItemTable))
            throw Error("The question bank " + dbPath +
                            " has no answer sheet layout (table ScanItem). Set up the program folder again.",
                        dbPath);
        SQLite::Statement query(db, "SELECT rowid, LocationName, r, theta, x, Y, DimX, DimY, dx, dy "
                                    "FROM \"ScanItem\" ORDER BY rowid");
        while (query.executeStep()) {
            ScanItem item;
            item.rowid = query.getColumn(0).getInt64();
            item.LocationName = query.getColumn(1).getString();
            item.r = query.getColumn(2).getDouble();
            item.theta = query.getColumn(3).getDouble();
            item.x = static_cast<std::int16_t>(query.getColumn(4).getInt());
            item.Y = static_cast<std::int16_t>(query.getColumn(5).getInt());
            item.DimX = query.getColumn(6).getInt();
            item.DimY = query.getColumn(7).getInt();
            item.dx = query.getColumn(8).getDouble();
            item.dy = query.getColumn(9).getDouble();
            items.push_back(std::move(item));
        }
    } catch (const SQLite::Exception& e) {
        throw Error("The answer sheet layout in " + dbPath + " cannot be read: " + e.what(), dbPath);
    }
    // Validation runs after the database is closed, and with no line numbers, since rows have
    // none.
    checkScanItems(items, dbPath);
    return items;
}

} // namespace olp::scan
