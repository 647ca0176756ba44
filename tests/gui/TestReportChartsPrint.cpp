/*
 * Checks that the report viewer's Charts choice draws bar charts into saved and printed PDF output
 * and leaves the report file itself unchanged. Each test writes the golden report into a
 * SupervisorHome as REPORT.PRN and drives either the frmViewReport screen or PrintReport. It then
 * renders the first page of the PDF with pdftoppm and measures the solid bars found on it. The
 * choice is held in the session's flow.reportCharts flag: the screen sets it when Charts is
 * clicked, and the print test sets it directly.
 */
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>

#include "PageBars.h"
#include "SupervisorTestSupport.h"
#include "gui/reports/PrintReport.h"
#include "gui/reports/frmViewReport.h"

using namespace olp::gui;
using namespace olp::gui::test;

namespace {

QByteArray goldenReport()
{
    // Returns an empty array if the fixture cannot be opened; the page count below would then be
    // 1.
    QFile golden(QStringLiteral(OLPPP_FIXTURES "/reports/pretest.golden"));
    return golden.open(QIODevice::ReadOnly) ? golden.readAll() : QByteArray();
}

// The first page of a PDF file rendered in grey at 100 dpi.
QImage firstPage(const QString& pdf, const QString& stem)
{
    // With -singlefile, pdftoppm writes stem.png with no page suffix, which is the file read
    // below. The single quotes keep paths with spaces intact in the shell.
    const QString command = QStringLiteral("pdftoppm -r 100 -gray -png -singlefile -f 1 -l 1 '%1' '%2'").arg(pdf, stem);
    // A non-zero exit, for example when pdftoppm is not installed, gives a null image.
    if (std::system(command.toLocal8Bit().constData()) != 0)
        return QImage();
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// Lengths of the chart's bars on a page rendered at 100 dpi, top to bottom.
QList<int> solidBarLengths(const QImage& image)
{
    QList<int> lengths;
    // Lengths in the order solidBars returns the bars.
    for (const auto& bar : olp::test::solidBars(image, 30, 4))
        lengths.append(bar.length);
    return lengths;
}

} // namespace

class TestReportChartsPrint : public QObject
{
    Q_OBJECT

private slots:
    void chartsChoiceDrawsBarsAndKeepsTheReportFile()
    {
        SupervisorHome home;
        const QByteArray report = goldenReport();
        QFile file(home.path(QStringLiteral("REPORT.PRN")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(report);
        file.close();
        frmViewReport screen(*home.services);
        screen.show();
        auto* charts = control<QRadioButton>(&screen, QStringLiteral("optCharts"));
        auto* linePrinter = control<QRadioButton>(&screen, QStringLiteral("optLinePrinter"));
        QVERIFY(charts && linePrinter);
        QVERIFY(linePrinter->isChecked());

        // savedFile is where the next Save PDF writes. The first save is made with Line Printer
        // still selected and the second after Charts is clicked.
        home.output.savedFile = home.path(QStringLiteral("plain.pdf"));
        QTest::mouseClick(control<QPushButton>(&screen, QStringLiteral("cmdSavePdf")), Qt::LeftButton);
        QTest::mouseClick(charts, Qt::LeftButton);
        QVERIFY(home.session->flow.reportCharts);
        home.output.savedFile = home.path(QStringLiteral("charts.pdf"));
        QTest::mouseClick(control<QPushButton>(&screen, QStringLiteral("cmdSavePdf")), Qt::LeftButton);

        // Pages are separated by "\n\f\r\n", so a report with two separators has three pages.
        const int pages = static_cast<int>(report.count("\n\f\r\n")) + 1;
        QCOMPARE(pdfPageCount(home.path(QStringLiteral("charts.pdf"))), pages);
        QCOMPARE(pdfPageCount(home.path(QStringLiteral("plain.pdf"))), pages);
        // The Line Printer output must have no bars on its first page.
        QVERIFY(solidBarLengths(firstPage(home.path(QStringLiteral("plain.pdf")), home.path(QStringLiteral("p"))))
                    .isEmpty());
        // The golden page's percentiles: 20, 45, 60, 75, 92, 30.
        const QList<int> bars =
            solidBarLengths(firstPage(home.path(QStringLiteral("charts.pdf")), home.path(QStringLiteral("c"))));
        QCOMPARE(bars.size(), 6);
        // The 92 bar, the longest, sets the scale. If it is 460 px, that is 5 px per percent, and
        // the 20 bar must be 100 px within 2 px.
        const double perPercent = bars[4] / 92.0;
        const int percentiles[] = {20, 45, 60, 75, 92, 30};
        for (int i = 0; i < 6; ++i)
            QVERIFY2(std::abs(bars[i] - perPercent * percentiles[i]) <= 2.0, qPrintable(QString::number(i)));

        // The report file read back after both saves must match what was written byte for byte.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), report);
    }

    void printerFollowsTheChoiceToo()
    {
        SupervisorHome home;
        QFile file(home.path(QStringLiteral("REPORT.PRN")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(goldenReport());
        file.close();
        // The flag is set directly, with no screen, to show PrintReport follows it on its own.
        home.session->flow.reportCharts = true;
        QVERIFY(PrintReport(*home.services, nullptr));
        QCOMPARE(home.output.jobFiles.size(), 1);
        // The single print job's first page must show the same six bars.
        QCOMPARE(solidBarLengths(firstPage(home.output.jobFiles.front(), home.path(QStringLiteral("j")))).size(), 6);
    }
};

QTEST_MAIN(TestReportChartsPrint)
#include "TestReportChartsPrint.moc"
