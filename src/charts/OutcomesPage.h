#pragma once

#include <QRectF>
#include <string>

#include "core/dataout/Outcomes.h"

class QPainter;
class QPagedPaintDevice;

namespace olp::charts {

// Draws the outcomes page into `area` of a painter on a printer or PDF device: the
// agency, the period and the counts, then per scale a chart of the mean percentile
// before and after over the shaded risk ranges with its figures beside it, and what the
// figures cannot show. Black and white only.
void drawOutcomesPage(QPainter& painter, const QRectF& area, const OutcomesReport& report);

// Prints the outcomes page on `device` (a printer or a PDF writer). Returns false when
// the device cannot be painted on.
bool printOutcomesPage(QPagedPaintDevice& device, const OutcomesReport& report);

// Writes the outcomes page as a PDF file on Letter paper; the file appears whole or
// not at all. Throws olp::Error when it cannot be written.
void writeOutcomesPdf(const OutcomesReport& report, const std::string& path);

} // namespace olp::charts
