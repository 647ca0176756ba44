#pragma once

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QRectF>

namespace olp::charts {

// Shading of the risk ranges behind every bar: light enough that black bars and text
// stay clear on a black-and-white printer, distinct enough to tell the ranges apart.
struct RiskBand
{
    int from;
    int to;
    QColor shade;
};
inline constexpr int kRiskBandCount = 4;
inline const RiskBand kRiskBands[kRiskBandCount] = {
    {0, 40, QColor(255, 255, 255)},
    {40, 70, QColor(232, 232, 232)},
    {70, 90, QColor(208, 208, 208)},
    {90, 100, QColor(184, 184, 184)},
};

// x of a percentile on an axis from `left` (0) to `right` (100).
inline double percentileX(double left, double right, double percentile)
{
    return left + (right - left) * percentile / 100.0;
}

// The shaded ranges and their edges over `area` (x from 0 to 100 percentiles).
inline void drawRiskBands(QPainter& painter, const QRectF& area)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const RiskBand& band : kRiskBands) {
        const double x0 = percentileX(area.left(), area.right(), band.from);
        const double x1 = percentileX(area.left(), area.right(), band.to);
        painter.fillRect(QRectF(x0, area.top(), x1 - x0, area.height()), band.shade);
    }
    QPen edge(QColor(96, 96, 96));
    edge.setWidthF(area.height() / 200.0);
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    painter.restore();
}

// The "before" bar: white with diagonal hatching and a black outline, so that it
// reads apart from the solid black "after" bar without colour.
inline void drawHatchedBar(QPainter& painter, const QRectF& bar, double lineWidth)
{
    painter.save();
    painter.fillRect(bar, Qt::white);
    QPen outline(Qt::black);
    outline.setWidthF(lineWidth);
    painter.setPen(outline);
    // Drawn as lines rather than a pattern brush, whose cells would shrink to specks
    // at a printer's resolution.
    painter.setClipRect(bar, Qt::IntersectClip);
    const double step = bar.height() / 2.5;
    for (double x = bar.left() - bar.height(); x < bar.right(); x += step)
        painter.drawLine(QPointF(x, bar.bottom()), QPointF(x + bar.height(), bar.top()));
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
    painter.restore();
}

} // namespace olp::charts
