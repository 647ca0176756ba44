/*
 * Checks the outcomes page end to end: writeOutcomesPdf writes a PDF, a shell command renders it
 * back to a grayscale PNG, and the pixels are measured. reportWithMeans gives every scale a
 * pretest mean of 50 and a chosen posttest mean, so the solid after-bars that solidBars finds
 * should have lengths in proportion to those means. A QGuiApplication is created once for the
 * suite before any page is drawn.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "PageBars.h"
#include "TempFolder.h"
#include "charts/OutcomesPage.h"

using namespace olp;
using olp::test::BlackRun;
using olp::test::solidBars;
using olp::test::TempFolder;

namespace {

// The page drawn through a PDF file and rendered back with pdftoppm at `dpi`.
QImage renderPage(const TempFolder& dir, const OutcomesReport& report, int dpi = 100)
{
    const std::string pdf = dir.file("outcomes.pdf");
    charts::writeOutcomesPdf(report, pdf);
    // The paths are single-quoted for the shell, and -singlefile makes the output page.png with no
    // page number, which is the name loaded below.
    const std::string command =
        "pdftoppm -r " + std::to_string(dpi) + " -gray -png -singlefile '" + pdf + "' '" + dir.file("page") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return QImage(QString::fromStdString(dir.file("page.png"))).convertToFormat(QImage::Format_Grayscale8);
}

OutcomesReport reportWithMeans(const std::array<double, 6>& after)
{
    OutcomesReport report;
    report.agency = "Cañon County Court Services";
    report.from = 20240101;
    report.to = 20240630;
    report.posttests = 12;
    report.figures.pairs = 10;
    for (Scale s : kAllScales) {
        ScaleOutcome o;
        o.scale = s;
        o.pairs = 10;
        o.preMean = 50;
        // number(s) starts at 1, so scale number 1 takes after[0].
        o.postMean = after[static_cast<std::size_t>(number(s) - 1)];
        o.meanChange = o.postMean - o.preMean;
        o.ciLow = o.meanChange - 5;
        o.ciHigh = o.meanChange + 5;
        o.effectSize = -0.5;
        o.improved = 6;
        o.unchanged = 2;
        o.worsened = 2;
        report.figures.scales.push_back(o);
    }
    return report;
}

class OutcomesPage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QGuiApplication keeps references to argc and argv, so they are static to outlive it. The
        // instance check keeps a second application from being made when one already exists.
        static int argc = 1;
        static char name[] = "TestOutcomesPage";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            s_app = new QGuiApplication(argc, argv);
    }
    static QGuiApplication* s_app;
};
QGuiApplication* OutcomesPage::s_app = nullptr;

} // namespace

TEST_F(OutcomesPage, AfterBarsFollowTheMeanPercentile)
{
    TempFolder dir;
    const std::array<double, 6> after = {30, 45, 60, 75, 90, 99};
    const QImage page = renderPage(dir, reportWithMeans(after));
    ASSERT_FALSE(page.isNull());
    const auto bars = solidBars(page, page.width() / 20, 5);
    ASSERT_EQ(bars.size(), 6u) << "one solid after-bar per scale";
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(bars[i].left, bars[0].left) << "bars start on one axis";
        // Lengths should scale with the mean: the scale with 30 should be 30/99 of the bar for 99,
        // within 2.5 pixels.
        const double expected = bars[5].length * after[i] / after[5];
        EXPECT_NEAR(bars[i].length, expected, 2.5) << "scale " << i + 1;
    }
    // The row check confirms the bars are listed top to bottom, the order the length checks above
    // rely on.
    EXPECT_TRUE(
        std::is_sorted(bars.begin(), bars.end(), [](const BlackRun& a, const BlackRun& b) { return a.row < b.row; }));
}

TEST_F(OutcomesPage, PeriodWithoutPairsSaysSoOnAPageThatIsNotBlank)
{
    TempFolder dir;
    OutcomesReport report;
    report.figures.scales.resize(6);
    const QImage page = renderPage(dir, report);
    ASSERT_FALSE(page.isNull());
    // Pixels below 128 on the 0-255 gray scale count as dark.
    long dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += page.constScanLine(y)[x] < 128 ? 1 : 0;
    EXPECT_GT(dark, 2000) << "the page has text";
    EXPECT_TRUE(solidBars(page, page.width() / 20, 5).empty()) << "and no bars";
}

TEST_F(OutcomesPage, UnwritableFileIsRefusedWithoutLeavingAPart)
{
    TempFolder dir;
    // The folder no/such does not exist, so the write must throw, and the temp folder staying
    // empty shows no partial PDF was left.
    EXPECT_ANY_THROW(charts::writeOutcomesPdf(reportWithMeans({1, 2, 3, 4, 5, 6}), dir.file("no/such/out.pdf")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
