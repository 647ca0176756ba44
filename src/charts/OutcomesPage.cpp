/*
 * Lays out a one-page outcomes report on any painter. At the top are the title, the agency, the
 * period and the counts. A caveat paragraph sits at the bottom of the area, and the height between
 * them is split evenly into one block per scale, each with a bar chart and its figures. Every size
 * is derived from a unit of one two-hundredth of the area's width, so the layout scales with the
 * device. `line` and `paragraph` return the y below what they drew, so the calls chain down the
 * page. `writeOutcomesPdf` paints into a ".part" file and moves it onto the target path by a
 * rename, only once painting has succeeded.
 */
#include "charts/OutcomesPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <filesystem>

#include "charts/ChartPalette.h"
#include "core/Error.h"

namespace olp::charts {

namespace {

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Fixed decimals, with a leading hyphen turned into a true minus sign. A value that rounds to zero
// loses its sign: -0.04 at one decimal gives "-0.0", then "−0.0", which equals the minus sign plus
// "0.0", so the sign is removed and "0.0" is printed.
QString fixed(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    if (s.startsWith(QLatin1Char('-')))
        s.replace(0, 1, QChar(0x2212)); // a real minus sign, clear on paper
    if (s == QString(QChar(0x2212)) + QString::number(0.0, 'f', decimals))
        s.remove(0, 1);
    return s;
}

QFont pageFont(double points, bool bold = false)
{
    // The SansSerif style hint lets font matching fall back to another sans face when this family
    // is not installed.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Writes one line at `y` (its top) and returns the y below it.
double line(QPainter& p, double x, double y, const QString& s, const QFont& font)
{
    p.setFont(font);
    // Measured against the painter's device, so ascent and height are in that device's units
    // (pixels of a 300 dpi PDF, for instance), not the screen's.
    const QFontMetricsF metrics(font, p.device());
    // drawText takes a baseline, so the ascent is added to turn the caller's top y into one.
    p.drawText(QPointF(x, y + metrics.ascent()), s);
    return y + metrics.height();
}

// Wrapped text in `width` from `y`; returns the y below it.
double paragraph(QPainter& p, double x, double y, double width, const QString& s, const QFont& font)
{
    p.setFont(font);
    // The height of 10000 leaves the box open downwards, so only the width limits the wrapping;
    // boundingRect with the same flags gives the height drawText will use, which keeps the
    // returned y in step with the drawn text.
    const QRectF box(x, y, width, 10000);
    const QRectF used = p.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s);
    p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s);
    return y + used.height();
}

// One scale's block: the title, then the plot in the left 52% and the figures on the right. With
// no pairs the bars are zero-width and skipped, the Before and After labels still show, and the
// figures say so instead.
void drawScale(QPainter& p, const QRectF& area, const ScaleOutcome& s, double unit)
{
    const QFont titleFont = pageFont(11, true);
    const QFont small = pageFont(8.5);
    const QFont figures = pageFont(9.5);
    double y = line(p, area.left(), area.top(), QString::fromUtf8(scaleTitle(s.scale)), titleFont);

    // Chart on the left, figures on the right.
    const double chartWidth = area.width() * 0.52;
    const QFontMetricsF smallMetrics(small, p.device());
    // Room at the left of the plot for the row labels, sized from a sample string as wide as
    // "Before" followed by a value.
    const double labelWidth = smallMetrics.horizontalAdvance(QStringLiteral("Before 00.0 "));
    // The plot starts one unit below the title and stops 1.6 small-text lines above the block's
    // bottom, where the percentile marks go. It stops 6 units short of the chart column so the
    // value after a bar at 100 still has room.
    const QRectF plot(area.left() + labelWidth, y + unit, chartWidth - labelWidth - unit * 6,
                      area.bottom() - y - unit - smallMetrics.height() * 1.6);
    drawRiskBands(p, plot);

    // Each bar is 30% of the plot height, placed at 12% and 58% from its top, leaving gaps of 12%,
    // 16% and 12%.
    const double barHeight = plot.height() * 0.3;
    const QRectF before(plot.left(), plot.top() + plot.height() * 0.12,
                        percentileX(0, plot.width(), s.pairs > 0 ? s.preMean : 0), barHeight);
    const QRectF after(plot.left(), plot.top() + plot.height() * 0.58,
                       percentileX(0, plot.width(), s.pairs > 0 ? s.postMean : 0), barHeight);
    if (s.pairs > 0) {
        drawHatchedBar(p, before, unit * 0.25);
        p.fillRect(after, Qt::black);
    }
    p.setPen(Qt::black);
    p.setFont(small);
    // Moves the baseline by half of ascent minus descent, so the text sits centred on the bar's
    // middle.
    const double textDy = smallMetrics.ascent() / 2 - smallMetrics.descent() / 2;
    p.drawText(QPointF(area.left(), before.center().y() + textDy), QStringLiteral("Before"));
    p.drawText(QPointF(area.left(), after.center().y() + textDy), QStringLiteral("After"));
    if (s.pairs > 0) {
        p.drawText(QPointF(before.right() + unit, before.center().y() + textDy), fixed(s.preMean, 1));
        p.drawText(QPointF(after.right() + unit, after.center().y() + textDy), fixed(s.postMean, 1));
    }
    // Percentile scale under the plot at the range edges.
    for (int mark : {0, 40, 70, 90, 100}) {
        const QString label = QString::number(mark);
        const double x = percentileX(plot.left(), plot.right(), mark) - smallMetrics.horizontalAdvance(label) / 2;
        p.drawText(QPointF(x, plot.bottom() + smallMetrics.ascent() + unit * 0.5), label);
    }

    // Figures.
    const double fx = area.left() + chartWidth + unit * 2;
    // The figures start half a unit below the block's top, level with the scale title rather than
    // under it.
    double fy = area.top() + unit * 0.5;
    if (s.pairs == 0) {
        fy = line(p, fx, fy, QStringLiteral("No valid pairs"), figures);
    } else {
        fy = line(p, fx, fy, QStringLiteral("Pairs: %1").arg(s.pairs), figures);
        fy =
            line(p, fx, fy,
                 QStringLiteral("Before: mean %1, median %2").arg(fixed(s.preMean, 1), fixed(s.preMedian, 1)), figures);
        fy = line(p, fx, fy,
                  QStringLiteral("After: mean %1, median %2").arg(fixed(s.postMean, 1), fixed(s.postMedian, 1)),
                  figures);
        QString change = QStringLiteral("Mean change: %1").arg(fixed(s.meanChange, 1));
        // The interval is shown only when both bounds are present; a missing effect size prints
        // "n/a".
        if (s.ciLow && s.ciHigh)
            change += QStringLiteral(" (95% CI %1 to %2)").arg(fixed(*s.ciLow, 1), fixed(*s.ciHigh, 1));
        fy = line(p, fx, fy, change, figures);
        fy = line(p, fx, fy,
                  QStringLiteral("Effect size: %1").arg(s.effectSize ? fixed(*s.effectSize, 2) : QStringLiteral("n/a")),
                  figures);
        fy =
            line(p, fx, fy,
                 QStringLiteral("Improved %1, no change %2, worse %3").arg(s.improved).arg(s.unchanged).arg(s.worsened),
                 figures);
    }
    // The left-out count is written whether or not there are valid pairs.
    if (s.invalid > 0)
        line(p, fx, fy, QStringLiteral("Left out (invalid or not scored): %1").arg(s.invalid), figures);
}

} // namespace

// The unit scales every gap and line width to the area: an area 2000 wide gives a unit of 10, so
// the gap under the counts is 20.
void drawOutcomesPage(QPainter& p, const QRectF& area, const OutcomesReport& report)
{
    p.save();
    p.setPen(Qt::black);
    const double unit = area.width() / 200.0;
    double y = area.top();
    y = line(p, area.left(), y, QStringLiteral("Programme outcomes: pretest and posttest compared"),
             pageFont(16, true));
    if (!report.agency.empty())
        y = line(p, area.left(), y, text(report.agency), pageFont(12));
    const QFont body = pageFont(10);
    y = line(p, area.left(), y, QStringLiteral("Period (posttest dates): %1").arg(text(periodText(report))), body);
    const OutcomesFigures& f = report.figures;
    y = line(p, area.left(), y,
             QStringLiteral("Posttests: %1    with their pretest: %2    no pretest found: %3    "
                            "left out as invalid or not scorable: %4")
                 .arg(report.posttests)
                 .arg(f.pairs)
                 .arg(report.withoutPretest)
                 .arg(f.invalidPairs),
             body);
    y += unit * 2;

    // The caveat always closes the page, whatever the branch below draws.
    const QString caveat = QStringLiteral(
        "What these figures do not show: there is no control group, so they cannot say how these clients would have "
        "scored without the programme, and a change is not proof that the programme caused it. Percentiles run from "
        "0 to 99; lower means less risk. Change is after minus before, so a change below 0 is an improvement. "
        "Improved, no change and worse follow the bands of the comparison report (a difference of 2 points or more).");
    const QFont small = pageFont(8.5);
    const QRectF caveatBox = p.boundingRect(QRectF(area.left(), 0, area.width(), 10000),
                                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caveat);
    // The caveat's top is found from its measured height before anything else is placed, so the
    // scale blocks can be sized to end above it.
    const double caveatTop = area.bottom() - caveatBox.height();

    // Nothing to compare when every pair is invalid. For example, 3 pairs with 3 invalid give the
    // second message, while 0 pairs give the first.
    if (f.pairs - f.invalidPairs <= 0) {
        y += unit * 6;
        paragraph(p, area.left(), y, area.width(),
                  f.pairs == 0 ? QStringLiteral("No client whose posttest falls in this period has a pretest in the "
                                                "pretest database, so there is nothing to compare.")
                               : QStringLiteral("Every pair in this period has an invalid or unscorable test, so there "
                                                "is nothing to compare."),
                  pageFont(13, true));
    } else {
        // Legend.
        const QFontMetricsF bodyMetrics(body, p.device());
        // The legend's swatches are two body-font ascents wide and one high, so they scale with
        // the text.
        const double box = bodyMetrics.ascent();
        double x = area.left();
        drawHatchedBar(p, QRectF(x, y, box * 2, box), unit * 0.25);
        x += box * 2.5;
        p.setFont(body);
        p.drawText(QPointF(x, y + box), QStringLiteral("Before (pretest), mean percentile"));
        x += bodyMetrics.horizontalAdvance(QStringLiteral("Before (pretest), mean percentile")) + box * 2;
        p.fillRect(QRectF(x, y, box * 2, box), Qt::black);
        x += box * 2.5;
        p.drawText(QPointF(x, y + box), QStringLiteral("After (posttest), mean percentile"));
        y += box * 1.6;
        double lx = area.left();
        // These names go with kRiskBands by index, so they must stay in the same order as the
        // bands.
        const char* names[kRiskBandCount] = {"Low 0-39", "Medium 40-69", "Problem 70-89", "Maximum 90-99"};
        for (int b = 0; b < kRiskBandCount; ++b) {
            const QRectF swatch(lx, y, box * 2, box);
            p.fillRect(swatch, kRiskBands[b].shade);
            p.setPen(QColor(96, 96, 96));
            p.drawRect(swatch);
            p.setPen(Qt::black);
            const QString name = QString::fromUtf8(names[b]);
            p.drawText(QPointF(lx + box * 2.5, y + box), name);
            // The next swatch starts after this swatch (2 boxes), its gap (0.5), its name and a
            // further gap of one box.
            lx += box * 3.5 + bodyMetrics.horizontalAdvance(name);
        }
        y += box * 2.2;

        // The height between the legend and the caveat, less 2 units, is shared equally among the
        // scales. For example, 900 left for 3 scales gives blocks of 300, each drawn 2 units short
        // so that neighbouring blocks keep a gap.
        const double blockHeight = (caveatTop - unit * 2 - y) / static_cast<double>(f.scales.size());
        for (const ScaleOutcome& s : f.scales) {
            drawScale(p, QRectF(area.left(), y, area.width(), blockHeight - unit * 2), s, unit);
            y += blockHeight;
        }
    }
    paragraph(p, area.left(), caveatTop, area.width(), caveat, small);
    p.restore();
}

// The area is the device's whole paintable size in its own units. A painter that cannot begin
// gives false, and so does an end() that reports a failure.
bool printOutcomesPage(QPagedPaintDevice& device, const OutcomesReport& report)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRectF area(QPointF(0, 0), QSizeF(device.width(), device.height()));
    drawOutcomesPage(painter, area, report);
    return painter.end();
}

void writeOutcomesPdf(const OutcomesReport& report, const std::string& path)
{
    // The file is written under a ".part" name so that `path` receives it only through the rename
    // below.
    const std::string part = path + ".part";
    bool ok = false;
    {
        // The writer is scoped so that its destructor finishes the PDF before the file is checked
        // and renamed.
        QPdfWriter writer(QString::fromStdString(part));
        // At 300 dpi one device unit is 1/300 inch, and the 15 mm margins keep the painted area
        // inside the page.
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Programme outcomes"));
        ok = printOutcomesPage(writer, report);
    }
    std::error_code ec;
    // The file must exist as well as painting having succeeded. Any error from the rename also
    // falls through to the failure below.
    if (ok && std::filesystem::is_regular_file(part, ec))
        std::filesystem::rename(part, path, ec);
    else
        ec = std::make_error_code(std::errc::io_error);
    // On any failure the ".part" file is removed, ignoring whether that works, and the error names
    // `path`.
    if (ec) {
        std::filesystem::remove(part, ec);
        throw Error("The outcomes page could not be written to " + path +
                        ". Check that the folder exists and can be written.",
                    path);
    }
}

} // namespace olp::charts
