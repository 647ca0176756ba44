/*
 * Paints the blank answer sheet in units of 1/100 inch, so that every bubble lands on a square the
 * scan reader tests. Bubble positions come from the scan zone table through squaresOf, offset from
 * the black anchor box. paintAnswerSheet checks the table and then draws the page, boxes, header,
 * digit columns, code rows, arrest rows and answer rows in that order, between save and restore.
 * renderAnswerSheet and printAnswerSheet scale the painter from device pixels to 100 units per
 * inch before calling it. writeAnswerSheetPdf goes through printAnswerSheet on a PDF printer and
 * turns its error text into an exception.
 */
#include "sheet/AnswerSheet.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "core/records/CodeTables.h"
#include "core/scan/SheetReader.h"
#include "core/testdef/TestDefinition.h"

namespace olp::sheet {

namespace {

using scan::ScanZones::kAgeFirst;
using scan::ScanZones::kAnswerFirst;
using scan::ScanZones::kArrestFirst;
using scan::ScanZones::kCodeFirst;
using scan::ScanZones::kFirstConvictionFirst;
using scan::ScanZones::kIdFirst;

// Page size in painter units; for the header's 8.5 x 14 inch page this is 850 by 1400.
constexpr double kPageWidth = scan::kSheetWidthInches * 100;
constexpr double kPageHeight = scan::kSheetHeightInches * 100;
// The reader tests a 14-pixel square; its inner square is centred 7 pixels in.
constexpr double kBubbleCentre = scan::kMarkTestSize / 2.0;
// A 13-unit circle centred in the 14-unit test square, so the outline stays half a unit inside the
// square's edges.
constexpr double kBubbleRadius = 6.5;

// Text colour, also returned by dropoutColour; bubbles use the lighter red below.
QColor labelColour()
{
    return QColor(215, 30, 30);
}

QColor bubbleColour()
{
    return QColor(235, 90, 90);
}

// Sizes are in painter units, so text scales with the painter's transform like the rest of the
// sheet.
QFont sheetFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The page position of a zone's squares on a straight sheet.
std::vector<QPointF> squaresOf(const std::vector<scan::ScanItem>& items, int zone)
{
    // The zone indexes the table directly; paintAnswerSheet runs checkScanItems before any of
    // these lookups. Reader positions are relative to the anchor box, so adding kAnchorLeft and
    // kAnchorTop places them on the page.
    const scan::ScanItem& item = items[zone];
    std::vector<QPointF> squares;
    for (const scan::ScanPoint p : scan::zonePositions(item, zone, scan::zoneOrigin(item, 0), 0))
        squares.emplace_back(kAnchorLeft + p.x, kAnchorTop + p.y);
    return squares;
}

void drawBubble(QPainter& painter, const QPointF& square, const QString& label)
{
    // `square` is the test square's top left corner; the bubble and its label are drawn around the
    // square's centre.
    const QPointF centre = square + QPointF(kBubbleCentre, kBubbleCentre);
    painter.setPen(QPen(bubbleColour(), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, kBubbleRadius, kBubbleRadius);
    if (!label.isEmpty()) {
        // Two-character labels such as "10" get 7-unit text and single characters get 9-unit text,
        // so both fit the 14-unit box around the centre.
        painter.setFont(sheetFont(label.size() > 1 ? 7 : 9));
        painter.setPen(bubbleColour());
        painter.drawText(QRectF(centre.x() - 7, centre.y() - 7, 14, 14), Qt::AlignCenter, label);
    }
}

// Word wrap is always added, so a long text breaks within the box's width instead of running past
// it.
void drawLabel(QPainter& painter, const QRectF& box, const QString& text, int pixelSize, int flags, bool bold = false)
{
    painter.setFont(sheetFont(pixelSize, bold));
    painter.setPen(labelColour());
    painter.drawText(box, flags | Qt::TextWordWrap, text);
}

// Fixed positions in 1/100 inch: a bold centred title, Name and Date captions with lines to write
// on, and the marking instructions.
void drawHeader(QPainter& painter)
{
    drawLabel(painter, QRectF(100, 30, 650, 26), QStringLiteral("OLP Pre-Post Answer Sheet"), 20,
              Qt::AlignHCenter | Qt::AlignVCenter, true);
    painter.setPen(QPen(labelColour(), 1.0));
    drawLabel(painter, QRectF(90, 80, 60, 20), QStringLiteral("Name:"), 12, Qt::AlignLeft | Qt::AlignBottom);
    painter.setPen(QPen(labelColour(), 1.0));
    painter.drawLine(QPointF(145, 100), QPointF(520, 100));
    drawLabel(painter, QRectF(545, 80, 50, 20), QStringLiteral("Date:"), 12, Qt::AlignLeft | Qt::AlignBottom);
    painter.setPen(QPen(labelColour(), 1.0));
    painter.drawLine(QPointF(590, 100), QPointF(760, 100));
    drawLabel(painter, QRectF(60, 112, 730, 34),
              QStringLiteral("Use a dark pencil or a black pen. Fill in one circle completely for each question. "
                             "To change an answer, erase it completely. Do not write in the two black squares "
                             "or near them, and do not fold the sheet."),
              10, Qt::AlignLeft | Qt::AlignTop);
}

void drawDigitColumns(QPainter& painter, const std::vector<scan::ScanItem>& items)
{
    // A run of consecutive digit zones; each zone is one write-in column of digit bubbles.
    struct Group
    {
        int first;
        int count;
        const char* title;
    };
    // Nine ID columns, then two columns each for age and age at first conviction.
    const Group groups[] = {{kIdFirst, 9, "SSN or ID Number"},
                            {kAgeFirst, 2, "Age"},
                            {kFirstConvictionFirst, 2, "Age at First Conviction"}};
    for (const Group& group : groups) {
        // The top squares of the group's first and last columns; the title is centred between
        // them.
        const QPointF first = squaresOf(items, group.first).front();
        const QPointF last = squaresOf(items, group.first + group.count - 1).front();
        // Example: first.x 100 and last.x 180 give middle 147 and width max(106, 76) = 106. A
        // two-column group about 20 units apart still gets the 76-unit minimum, and its title can
        // wrap within the 30-unit height.
        const double middle = (first.x() + last.x()) / 2 + kBubbleCentre;
        const double width = std::max(last.x() - first.x() + 26, 76.0);
        // The title box ends 32 units above the top square, just above the write-in boxes.
        drawLabel(painter, QRectF(middle - width / 2, first.y() - 62, width, 30), QString::fromLatin1(group.title), 10,
                  Qt::AlignHCenter | Qt::AlignBottom, true);
        for (int zone = group.first; zone < group.first + group.count; ++zone) {
            const auto squares = squaresOf(items, zone);
            const QPointF top = squares.front();
            // A box to write the digit in, above its column.
            painter.setPen(QPen(bubbleColour(), 1.0));
            painter.setBrush(Qt::NoBrush);
            // 18 units wide, so 2 units beyond the 14-unit square on each side; it spans from 28
            // to 6 units above the top square.
            painter.drawRect(QRectF(top.x() - 2, top.y() - 28, 18, 22));
            // Each square is labelled with its index in the zone, 0 for the first.
            for (int i = 0; i < static_cast<int>(squares.size()); ++i)
                drawBubble(painter, squares[i], QString::number(i));
        }
    }
    // The dashes of the ID number, between its write-in boxes.
    for (int after : {2, 4}) {
        const QPointF left = squaresOf(items, kIdFirst + after).front();
        const QPointF right = squaresOf(items, kIdFirst + after + 1).front();
        // Halfway between the right edge of the left write-in box (x + 16) and the left edge of
        // the right one (x - 2).
        const double x = (left.x() + 16 + right.x() - 2) / 2;
        painter.setPen(QPen(labelColour(), 1.5));
        // At 17 units above the square, which is the vertical middle of the write-in box.
        painter.drawLine(QPointF(x - 3, left.y() - 17), QPointF(x + 3, left.y() - 17));
    }
}

void drawCodeRows(QPainter& painter, const std::vector<scan::ScanItem>& items, const CodeTables& codes)
{
    // Row r uses tables[r] and titles[r], so both arrays follow the order of the code zones.
    const CodeTable* tables[] = {&codes.gender, &codes.race, &codes.education, &codes.marital};
    const char* titles[] = {"Gender", "Ethnicity/Race", "Education", "Marital Status"};
    for (int row = 0; row < scan::ScanZones::kCodeRows; ++row) {
        const int zone = kCodeFirst + row;
        const auto squares = squaresOf(items, zone);
        const QPointF first = squares.front();
        drawLabel(painter, QRectF(first.x() - 112, first.y() - 4, 104, 22), QString::fromLatin1(titles[row]), 11,
                  Qt::AlignRight | Qt::AlignVCenter, true);
        // The zone's dx less 4 keeps neighbouring captions from touching, but never narrower than
        // 40 units.
        const double width = std::max(40.0, items[zone].dx - 4);
        for (int j = 0; j < static_cast<int>(squares.size()); ++j) {
            // Code j + 1 of the table; entry 0 ("N/A") is a blank row on the sheet.
            const auto& entries = tables[row]->entryTexts;
            // Example: j = 0 shows entries[1]. A table with too few entries falls back to the bare
            // code number.
            QString name = j + 1 < static_cast<int>(entries.size()) ? QString::fromStdString(entries[j + 1])
                                                                    : QString::number(j + 1);
            // Row 1 is Ethnicity/Race; the caption for its code 5 is replaced by this fixed text.
            if (row == 1 && j + 1 == 5)
                name = QStringLiteral("American Indian");
            // The bubble shows the code number, and its caption sits in a 20-unit box ending 1
            // unit above the square.
            drawBubble(painter, squares[j], QString::number(j + 1));
            drawLabel(painter, QRectF(squares[j].x() + kBubbleCentre - width / 2, squares[j].y() - 21, width, 20), name,
                      9, Qt::AlignHCenter | Qt::AlignBottom);
        }
    }
}

void drawArrestRows(QPainter& painter, const std::vector<scan::ScanItem>& items)
{
    const char* titles[] = {"Total", "Domestic Violence", "Alcohol-Related", "Drug-Related", "Assault"};
    const QPointF top = squaresOf(items, kArrestFirst).front();
    // One centred title 44 units above the first arrest row.
    drawLabel(painter, QRectF(top.x() - 140, top.y() - 44, 380, 20), QStringLiteral("Number of Arrests"), 10,
              Qt::AlignHCenter | Qt::AlignBottom, true);
    for (int row = 0; row < scan::ScanZones::kArrestRows; ++row) {
        const auto squares = squaresOf(items, kArrestFirst + row);
        drawLabel(painter, QRectF(squares.front().x() - 140, squares.front().y() - 5, 132, 22),
                  QString::fromLatin1(titles[row]), 11, Qt::AlignRight | Qt::AlignVCenter);
        // Squares are labelled 0, 1, 2 and so on, as counts of arrests.
        for (int j = 0; j < static_cast<int>(squares.size()); ++j)
            drawBubble(painter, squares[j], QString::number(j));
    }
}

// Section 1 items show T for choice 1 and F otherwise; section 3 items show Y and N; every other
// section shows the choice number.
QString choiceLabel(int item, int choice)
{
    switch (TestSpec::sectionOfItem(item)) {
    case 1:
        return choice == 1 ? QStringLiteral("T") : QStringLiteral("F");
    case 3:
        return choice == 1 ? QStringLiteral("Y") : QStringLiteral("N");
    default:
        return QString::number(choice);
    }
}

void drawAnswerRows(QPainter& painter, const std::vector<scan::ScanItem>& items)
{
    // The instruction text ends 6 units above the first answer row.
    const QPointF firstItem = squaresOf(items, kAnswerFirst).front();
    drawLabel(painter, QRectF(60, firstItem.y() - 46, 730, 40),
              QStringLiteral("Answers. Items 1-88: T = True, F = False.   Items 89-121: 1 = Rare or Never, "
                             "2 = Sometimes, 3 = Often, 4 = Very Often.   Items 122-131: Y = Yes, N = No.   "
                             "Items 132-147: the number of your answer."),
              10, Qt::AlignLeft | Qt::AlignBottom);
    // Item n is zone kAnswerFirst + n - 1, and its number is printed in bold to the left of its
    // first square.
    for (int item = 1; item <= kItemCount; ++item) {
        const auto squares = squaresOf(items, kAnswerFirst + item - 1);
        drawLabel(painter, QRectF(squares.front().x() - 40, squares.front().y() - 3, 34, 20), QString::number(item), 11,
                  Qt::AlignRight | Qt::AlignVCenter, true);
        for (int j = 0; j < static_cast<int>(squares.size()); ++j)
            drawBubble(painter, squares[j], choiceLabel(item, j + 1));
    }
}

} // namespace

// Only the label colour is exported; bubbles use their own lighter red.
QColor dropoutColour()
{
    return labelColour();
}

void paintAnswerSheet(QPainter& painter, const std::vector<scan::ScanItem>& items, const CodeTables& codes)
{
    // Runs before save(), so no painter state has changed if the table fails its check.
    scan::checkScanItems(items, "ScanItem");
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The white fill is painted explicitly, so printer output also gets a white page.
    painter.fillRect(QRectF(0, 0, kPageWidth, kPageHeight), Qt::white);

    // The only black drawn: two 7-unit squares at the anchor and 760 units to its right, on the
    // same row.
    painter.fillRect(QRectF(kAnchorLeft, kAnchorTop, kBoxSize, kBoxSize), Qt::black);
    painter.fillRect(QRectF(kAnchorLeft + kReferenceOffset, kAnchorTop, kBoxSize, kBoxSize), Qt::black);

    drawHeader(painter);
    drawDigitColumns(painter, items);
    drawCodeRows(painter, items, codes);
    drawArrestRows(painter, items);
    drawAnswerRows(painter, items);
    painter.restore();
}

QImage renderAnswerSheet(const std::vector<scan::ScanItem>& items, const CodeTables& codes, double dpi)
{
    // Example: dpi 200 gives scale 2, which for 850 by 1400 units is a 1700 by 2800 pixel image.
    const double scale = dpi / 100.0;
    QImage image(static_cast<int>(std::lround(kPageWidth * scale)), static_cast<int>(std::lround(kPageHeight * scale)),
                 QImage::Format_RGB888);
    image.fill(Qt::white);
    // Example: 100 dpi is 100 / 0.0254, which rounds to 3937 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintAnswerSheet(painter, items, codes);
    return image;
}

QString printAnswerSheet(QPrinter& printer, const std::vector<scan::ScanItem>& items, const CodeTables& codes)
{
    // Full page: the boxes sit where the reader looks for them only when nothing shifts
    // the drawing by a margin.
    printer.setFullPage(true);
    // Legal, portrait, zero margins in inches: together with full-page mode, painter unit 0 is the
    // paper's edge.
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::Legal), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
    printer.setDocName(QStringLiteral("OLP Pre-Post Answer Sheet"));
    QPainter painter;
    // Failures are returned as text rather than thrown; writeAnswerSheetPdf turns them into an
    // exception.
    if (!painter.begin(&printer))
        return QStringLiteral("The printer could not be started.");
    // Example: a 1200 dpi printer gives scale 12, so each 1/100-inch unit becomes 12 device dots.
    const double scale = printer.resolution() / 100.0;
    painter.scale(scale, scale);
    paintAnswerSheet(painter, items, codes);
    if (!painter.end())
        return QStringLiteral("The printer reported an error while printing the answer sheet.");
    return {};
}

void writeAnswerSheetPdf(const std::string& path, const std::vector<scan::ScanItem>& items, const CodeTables& codes)
{
    // A high-resolution PDF printer, so the page layout set in printAnswerSheet applies to the
    // file too.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    const QString why = printAnswerSheet(printer, items, codes);
    // The message carries both the path and the printer's reason, and the path is passed
    // separately as well.
    if (!why.isEmpty())
        throw Error("The answer sheet cannot be written to " + path + ": " + why.toStdString(), path);
}

} // namespace olp::sheet
