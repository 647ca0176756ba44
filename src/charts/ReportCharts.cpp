/*
 * Finds the charts in a fixed-width text report page from the shape of its lines, and draws them
 * as graphics over that text. `findReportCharts` makes one scan for a profile block (heading, bar
 * rows, closing rule) and for a comparison index (a title under a "Comparison Index" line, with
 * scale rows that may run on into the next page). It records their line indices and values in
 * ReportPageCharts. `drawReportPage` then draws every line at a fixed pitch and adds blank space
 * after the comparison title. Finally it paints the profile bars and the comparison chart at
 * positions worked out from the same indices, pitch and top. Horizontal positions are text columns
 * times the width of 'M'.
 */
#include "charts/ReportCharts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include "charts/ChartPalette.h"

namespace olp::charts {

namespace {

// Columns of the text chart (counted from 1): its bars run from percentile 0 at
// column 38 to 100 at column 78, the left part holds the names and percentiles.
constexpr int kChartFirstColumn = 38;
constexpr int kChartLastColumn = 78;
// The comparison chart needs 6 rows of 2 pitches from half a pitch down, then the scale marks and
// the key, which ends about 14.6 pitches below; 15 reserves that space.
constexpr int kComparisonChartLines = 15;

const QRegularExpression kProfileHeading(QStringLiteral("^ {7}MEASURES {12}%ile"));
// The closing rule starts at column 38, after 37 spaces, and has four dash runs between "+" signs,
// one for each risk range.
const QRegularExpression kProfileRule(QStringLiteral("^ {37}\\+-+\\+-+\\+-+\\+-+\\+\\s*$"));
// A profile row has a name, a one- or two-digit percentile, at most two asterisks, then exactly 41
// bar characters, which are columns 38 to 78 inclusive.
const QRegularExpression kProfileRow(QStringLiteral("^ {7}(\\S.*?)\\s+(\\d{1,2})\\s*\\*{0,2}\\s+[*.\\-]{41}\\s*$"));
const QRegularExpression kProfileNotScored(QStringLiteral("^ {7}\\S.*\\*\\*\\s+Scale not scored"));
const QRegularExpression kIndexTitle(QStringLiteral("^ {27}\\* \\* \\* \\* \\*"));
const QRegularExpression
    kIndexRow(QStringLiteral("^ {9}\\d\\. (.+) SCALE:\\s+Pretest:(\\d+)\\s*; Posttest:(\\d+)\\s+Comparison:"));

double columnX(double charWidth, int column)
{
    // Column 1 is at x 0. With a character width of 10, column 38 starts at 370.
    return (column - 1) * charWidth;
}

void drawProfile(QPainter& p, const QStringList& lines, const ReportPageCharts& c, const QFontMetricsF& m, double pitch,
                 double top)
{
    const double cw = m.horizontalAdvance(QLatin1Char('M'));
    // Half a character into columns 38 and 78, the middle of the text chart's end characters. With
    // cw 10 this gives 375 and 775.
    const double left = columnX(cw, kChartFirstColumn) + cw / 2;
    const double right = columnX(cw, kChartLastColumn) + cw / 2;
    // The shading runs from the middle of the first profile line to the middle of the closing
    // rule.
    const double y0 = top + c.profileFirst * pitch + pitch / 2;
    const double y1 = top + c.profileLast * pitch + pitch / 2;
    drawRiskBands(p, QRectF(left, y0, right - left, y1 - y0));
    // The range names stay the report's text, now over their shading.
    const int namesLine = c.profileFirst + 1;
    if (namesLine < lines.size())
        p.drawText(QPointF(0, top + namesLine * pitch + m.ascent()), lines[namesLine]);
    for (const ProfileRow& row : c.profileRows) {
        // An unscored scale gets no bar; drawReportPage leaves its whole line as text.
        if (!row.percentile)
            continue;
        const double centre = top + row.line * pitch + pitch / 2;
        const double height = pitch * 0.9;
        // For example, 62 on the 375 to 775 axis ends the bar at 623.
        const double end = percentileX(left, right, *row.percentile);
        p.fillRect(QRectF(left, centre - height / 2, end - left, height), Qt::black);
        const QString label = QString::number(*row.percentile);
        const double labelX = end + cw * 0.4;
        // A white patch behind the number keeps it readable over the shading.
        p.fillRect(QRectF(labelX - cw * 0.15, centre - m.ascent() / 2 - 1, m.horizontalAdvance(label) + cw * 0.3,
                          m.ascent() + 2),
                   Qt::white);
        p.drawText(QPointF(labelX, centre + m.ascent() / 2 - m.descent() / 2), label);
    }
}

// The chart runs over columns 24 to 74 and starts half a pitch below the line after the index
// title, inside the space that drawReportPage left there. Each scale has a row of two pitches.
void drawComparison(QPainter& p, const ReportPageCharts& c, const QFontMetricsF& m, double pitch, double top)
{
    const double cw = m.horizontalAdvance(QLatin1Char('M'));
    const double left = columnX(cw, 24);
    const double right = columnX(cw, 74);
    const double chartTop = top + (c.comparisonAfter + 1) * pitch + pitch * 0.5;
    const int rows = static_cast<int>(c.comparisonRows.size());
    const double rowHeight = pitch * 2;
    const QRectF plot(left, chartTop, right - left, rowHeight * rows);
    drawRiskBands(p, plot);
    const double bar = pitch * 0.75;
    for (int i = 0; i < rows; ++i) {
        const ComparisonRow& row = c.comparisonRows[static_cast<std::size_t>(i)];
        const double rowTop = chartTop + i * rowHeight;
        p.drawText(QPointF(columnX(cw, 8), rowTop + rowHeight / 2 + m.ascent() / 2 - m.descent() / 2), row.scale);
        // The pretest bar starts 0.2 pitch into its row and the posttest bar sits 0.05 below it.
        // Both are 0.75 high, so together they fill 1.75 of the row's 2 pitches.
        const QRectF pre(left, rowTop + pitch * 0.2, percentileX(0, right - left, row.pretest), bar);
        const QRectF post(left, rowTop + pitch * 0.2 + bar + pitch * 0.05, percentileX(0, right - left, row.posttest),
                          bar);
        drawHatchedBar(p, pre, pitch / 16);
        p.fillRect(post, Qt::black);
        const auto label = [&](const QRectF& r, int value) {
            const QString t = QString::number(value);
            const double x = r.right() + cw * 0.4;
            p.fillRect(QRectF(x - cw * 0.15, r.center().y() - m.ascent() / 2 - 1, m.horizontalAdvance(t) + cw * 0.3,
                              m.ascent() + 2),
                       Qt::white);
            p.drawText(QPointF(x, r.center().y() + m.ascent() / 2 - m.descent() / 2), t);
        };
        label(pre, row.pretest);
        label(post, row.posttest);
    }
    // Key and scale under the chart.
    const double keyY = chartTop + rowHeight * rows + pitch * 0.2;
    for (int mark : {0, 40, 70, 90, 100}) {
        const QString t = QString::number(mark);
        p.drawText(QPointF(percentileX(left, right, mark) - m.horizontalAdvance(t) / 2, keyY + m.ascent()), t);
    }
    const double legendY = keyY + pitch * 1.2;
    drawHatchedBar(p, QRectF(left, legendY, cw * 3, pitch * 0.7), pitch / 16);
    p.drawText(QPointF(left + cw * 4, legendY + m.ascent() * 0.8), QStringLiteral("Pretest"));
    p.fillRect(QRectF(left + cw * 14, legendY, cw * 3, pitch * 0.7), Qt::black);
    p.drawText(QPointF(left + cw * 18, legendY + m.ascent() * 0.8), QStringLiteral("Posttest   (percentiles)"));
}

} // namespace

int ReportPageCharts::extraLines() const
{
    return comparisonAfter >= 0 ? kComparisonChartLines : 0;
}

// Only the first profile block and the first comparison index on a page are kept. A profile counts
// only when a closing rule follows at least one recognised row. The comparison rows are read from
// the rest of this page and then `nextPage`, and at most six are taken.
ReportPageCharts findReportCharts(const QStringList& lines, const QStringList& nextPage)
{
    ReportPageCharts c;
    for (int i = 0; i < lines.size(); ++i) {
        if (c.profileFirst < 0 && kProfileHeading.match(lines[i]).hasMatch()) {
            for (int j = i + 1; j < lines.size(); ++j) {
                // The rule check comes first, so a rule right under the heading, or one before any
                // row, is passed over rather than ending the block.
                if (kProfileRule.match(lines[j]).hasMatch() && j > i + 1 && !c.profileRows.empty()) {
                    c.profileFirst = i + 1;
                    c.profileLast = j;
                    break;
                }
                if (const auto row = kProfileRow.match(lines[j]); row.hasMatch())
                    c.profileRows.push_back({j, row.captured(2).toInt()});
                else if (kProfileNotScored.match(lines[j]).hasMatch())
                    c.profileRows.push_back({j, std::nullopt});
            }
            // Without a closing rule the rows found are dropped, so a page never has rows without
            // a profile range.
            if (c.profileFirst < 0)
                c.profileRows.clear();
        }
        if (c.comparisonAfter < 0 && kIndexTitle.match(lines[i]).hasMatch() && i > 0 &&
            lines[i - 1].contains(QStringLiteral("Comparison Index"))) {
            // The index may break across the page, so the lines after the title are followed by
            // the next page's lines.
            const QStringList following = lines.mid(i + 1) + nextPage;
            for (const QString& line : following) {
                if (const auto row = kIndexRow.match(line); row.hasMatch())
                    c.comparisonRows.push_back(
                        {row.captured(1).trimmed(), row.captured(2).toInt(), row.captured(3).toInt()});
                if (c.comparisonRows.size() == 6)
                    break;
            }
            // The chart position is set only when rows were found, so a title with no readable
            // rows leaves the page unchanged.
            if (!c.comparisonRows.empty())
                c.comparisonAfter = i;
        }
    }
    return c;
}

void drawReportPage(QPainter& p, const QStringList& lines, const ReportPageCharts& c, const QFont& font, double pitch,
                    double top)
{
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetricsF m(font, p.device());
    double y = top;
    // Profile lines keep columns 1 to 37, the names and percentiles; the bars from column 38
    // onwards are drawn as graphics instead.
    const int cut = kChartFirstColumn - 1;
    for (int i = 0; i < lines.size(); ++i) {
        const bool inProfile = i >= c.profileFirst && i <= c.profileLast && c.profileFirst >= 0;
        // In the profile only the names and percentiles stay text; the bars are drawn.
        const QString text = inProfile ? lines[i].left(cut) : lines[i];
        const bool notScored = inProfile && kProfileNotScored.match(lines[i]).hasMatch();
        // An unscored row is drawn in full, so that its "Scale not scored" note stays.
        p.drawText(QPointF(0, y + m.ascent()), notScored ? lines[i] : text);
        // Everything after the index title moves down by the chart's reserved lines.
        if (i == c.comparisonAfter)
            y += c.extraLines() * pitch;
        y += pitch;
    }
    // The charts are drawn after all of the text, so the shading and the bars cover it.
    if (c.profileFirst >= 0)
        drawProfile(p, lines, c, m, pitch, top);
    if (c.comparisonAfter >= 0)
        drawComparison(p, c, m, pitch, top);
    p.restore();
}

} // namespace olp::charts
