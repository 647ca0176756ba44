#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QPainter;

namespace olp::charts {

// A scale row of a report page's profile chart, as the report text gives it.
struct ProfileRow
{
    int line = 0;                  // index of the row's line on the page
    std::optional<int> percentile; // none when the scale was not scored
};

// A scale of the comparison report's index section.
struct ComparisonRow
{
    QString scale;
    int pretest = 0;
    int posttest = 0;
};

// Where a report page (its lines, without form feeds) has charts to draw.
struct ReportPageCharts
{
    // The profile chart: from the line under its heading to its closing rule.
    int profileFirst = -1;
    int profileLast = -1;
    std::vector<ProfileRow> profileRows;
    // The comparison chart goes after this line (the index title's underline).
    int comparisonAfter = -1;
    std::vector<ComparisonRow> comparisonRows;

    bool any() const { return profileFirst >= 0 || comparisonAfter >= 0; }
    // Line pitches the comparison chart adds to the page.
    int extraLines() const;
};

// Finds the charts of a page. `nextPage` is the page after it: the comparison index
// may run on to it.
ReportPageCharts findReportCharts(const QStringList& lines, const QStringList& nextPage = {});

// Draws the page's lines from `top` at `pitch` in `font`: the profile chart's bars are
// drawn as horizontal bars over the shaded risk ranges with the percentile at each bar's
// end, and after the comparison index title a chart of each scale's pretest bar beside
// its posttest bar. Every other text of the page is drawn as it stands.
void drawReportPage(QPainter& painter, const QStringList& lines, const ReportPageCharts& charts, const QFont& font,
                    double pitch, double top);

} // namespace olp::charts
