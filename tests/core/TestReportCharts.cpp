/*
 * Checks the charts drawn over report pages: finding the profile and comparison tables in a page's
 * text, and where the bars land once the page is drawn. Golden report text is split into pages,
 * and a page is painted with drawReportPage into a Letter PDF. pdftoppm renders that PDF to a grey
 * PNG, and solidBars measures the dark bars in the image. QPainter and fonts need a
 * QGuiApplication, which the suite creates once.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>

#include "PageBars.h"
#include "ReportFixture.h"
#include "TempFolder.h"
#include "charts/ReportCharts.h"

using namespace olp;
using olp::test::solidBars;
using olp::test::TempFolder;

namespace {

QStringList pagesOf(const std::string& golden)
{
    QFile file(QString::fromStdString(olp::test::reportFixtures() + "/" + golden));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromLatin1(file.readAll());
    text.remove(QLatin1Char('\r'));
    // Once carriage returns are gone, pages are separated by a form feed followed by a newline.
    return text.split(QStringLiteral("\f\n"));
}

// One page drawn with charts into a PDF and rendered back at 100 dpi in grey.
QImage renderWithCharts(const TempFolder& dir, const QStringList& pages, int page)
{
    const QStringList lines = pages[page].split(QLatin1Char('\n'));
    // The following page's lines are passed when there is one; the last page gets an empty list.
    const QStringList next = page + 1 < pages.size() ? pages[page + 1].split(QLatin1Char('\n')) : QStringList();
    const charts::ReportPageCharts found = charts::findReportCharts(lines, next);
    {
        QPdfWriter writer(QString::fromStdString(dir.file("page.pdf")));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(0.3, 0.3, 0.2, 0.3), QPageLayout::Inch));
        QPainter painter(&writer);
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSizeF(9);
        const QFontMetricsF metrics(font, &writer);
        // Pitch is the font's line spacing, unless the page's lines plus the chart's extra lines
        // would overflow the page height; in that case they share the height evenly.
        const double pitch =
            std::min(metrics.lineSpacing(), writer.height() / double(lines.size() + found.extraLines()));
        charts::drawReportPage(painter, lines, found, font, pitch, 0);
    }
    const std::string command =
        "pdftoppm -r 100 -gray -png -singlefile '" + dir.file("page.pdf") + "' '" + dir.file("page") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return QImage(QString::fromStdString(dir.file("page.png"))).convertToFormat(QImage::Format_Grayscale8);
}

class ReportCharts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // QGuiApplication keeps references to argc and argv, so they are static and outlive it;
        // the instance() check prevents a second one from being created.
        static int argc = 1;
        static char name[] = "TestReportCharts";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }
};

} // namespace

TEST_F(ReportCharts, FindsTheProfileRowsAndTheComparisonScales)
{
    const QStringList pages = pagesOf("posttest-all.golden");
    const auto profile = charts::findReportCharts(pages[0].split(QLatin1Char('\n')), pages[1].split(QLatin1Char('\n')));
    ASSERT_EQ(profile.profileRows.size(), 6u);
    EXPECT_EQ(*profile.profileRows[0].percentile, 35);
    EXPECT_EQ(*profile.profileRows[5].percentile, 63);
    // The posttest profile page carries no comparison chart, so comparisonAfter is -1.
    EXPECT_EQ(profile.comparisonAfter, -1);

    int comparisonPage = -1;
    for (int p = 0; p < pages.size(); ++p)
        if (pages[p].contains(QStringLiteral("OLP Pre-Post Comparison Index")))
            comparisonPage = p;
    ASSERT_GE(comparisonPage, 0);
    const auto comparison = charts::findReportCharts(pages[comparisonPage].split(QLatin1Char('\n')));
    ASSERT_EQ(comparison.comparisonRows.size(), 6u);
    EXPECT_EQ(comparison.comparisonRows[0].scale, QStringLiteral("TRUTHFULNESS"));
    EXPECT_EQ(comparison.comparisonRows[0].pretest, 55);
    EXPECT_EQ(comparison.comparisonRows[0].posttest, 35);
    EXPECT_EQ(comparison.profileFirst, -1);
    // The comparison chart needs extra lines beyond the page's text.
    EXPECT_GT(comparison.extraLines(), 0);
}

TEST_F(ReportCharts, ProfileBarsFollowThePercentiles)
{
    TempFolder dir;
    const QImage page = renderWithCharts(dir, pagesOf("pretest.golden"), 0);
    ASSERT_FALSE(page.isNull());
    // The golden page: 20, 45, 60, 75, 92, 30.
    const std::array<int, 6> percentiles = {20, 45, 60, 75, 92, 30};
    const auto bars = solidBars(page, 30, 4);
    ASSERT_EQ(bars.size(), 6u);
    // The scale comes from the 92nd-percentile bar, the longest, where a pixel of error weighs
    // least.
    const double perPercent = bars[4].length / 92.0;
    for (std::size_t i = 0; i < 6; ++i) {
        // All bars start at the same left edge and stay within 2 pixels of their percentile's
        // length.
        EXPECT_EQ(bars[i].left, bars[0].left);
        EXPECT_NEAR(bars[i].length, perPercent * percentiles[i], 2.0) << "scale " << i + 1;
    }
    // A whole 100 would reach column 78 of 80: about half the width of the text.
    EXPECT_NEAR(perPercent * 100, page.width() * 0.4, page.width() * 0.08);
}

TEST_F(ReportCharts, ComparisonPageHasPairedBarsAndItsText)
{
    TempFolder dir;
    const QStringList pages = pagesOf("posttest-all.golden");
    int comparisonPage = -1;
    for (int p = 0; p < pages.size(); ++p)
        if (pages[p].contains(QStringLiteral("OLP Pre-Post Comparison Index")))
            comparisonPage = p;
    const QImage page = renderWithCharts(dir, pages, comparisonPage);
    // Six solid posttest bars (the pretest bars are hatched), plus the key's swatch.
    const auto bars = solidBars(page, 30, 4);
    ASSERT_EQ(bars.size(), 6u);
    const auto found = charts::findReportCharts(pages[comparisonPage].split(QLatin1Char('\n')));
    // Pixels per percent come from the first posttest bar, 35 for TRUTHFULNESS in this golden.
    const double perPercent = bars[0].length / double(found.comparisonRows[0].posttest);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(bars[i].length, perPercent * found.comparisonRows[i].posttest, 2.0) << "scale " << i + 1;
}
