#pragma once

// Answer sheets filled by a program: the printable sheet rendered at 100 dpi, chosen
// bubbles pencilled in, then spoilt the way paper and scanners spoil it (a turned or
// shifted page, grey pencil, noise, dust). Everything is drawn from a seed, so a failing
// case can be drawn again.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/records/CodeTables.h"
#include "core/scan/ScanLayout.h"
#include "core/scan/SheetReader.h"
#include "core/testdef/TestDefinition.h"
#include "core/util/FileIO.h"
#include "sheet/AnswerSheet.h"
#include "sheet/SheetImageFile.h"

namespace olp::test {

// Painting text needs a Qt Gui application; tests make one on the offscreen platform.
inline void ensureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "olppp-test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

inline CodeTables sheetCodes()
{
    CodeTables codes;
    codes.LoadCodeTables();
    return codes;
}

// Which positions of each of the 169 zones carry a mark.
struct SheetMarks
{
    std::vector<std::vector<int>> zones = std::vector<std::vector<int>>(scan::ScanZones::kCount);

    void mark(int zone, int position) { zones[zone].push_back(position); }
};

// What a sheet says, in the reader's own terms: "N" or a digit for each digit column
// and arrest row, "0" or a code for the code rows, "0" or an answer for each item.
struct SheetValues
{
    std::string idDigits = "NNNNNNNNN";
    std::string age = "NN";
    std::string firstConviction = "NN";
    std::string codes = "0000";
    std::string arrests = "NNNNN";
    std::string responses = std::string(147, '0');

    std::string id() const { return idDigits.substr(0, 3) + "-" + idDigits.substr(3, 2) + "-" + idDigits.substr(5); }

    // One mark for each value that is not blank.
    SheetMarks marks() const
    {
        SheetMarks m;
        const auto digit = [&](int zone, char c, int first) {
            if (c >= '0' + first && c <= '9')
                m.mark(zone, c - '0' - first);
        };
        for (int i = 0; i < 9; ++i)
            digit(scan::ScanZones::kIdFirst + i, idDigits[i], 0);
        for (int i = 0; i < 2; ++i) {
            digit(scan::ScanZones::kAgeFirst + i, age[i], 0);
            digit(scan::ScanZones::kFirstConvictionFirst + i, firstConviction[i], 0);
        }
        for (int i = 0; i < 4; ++i)
            digit(scan::ScanZones::kCodeFirst + i, codes[i], 1);
        for (int i = 0; i < 5; ++i)
            digit(scan::ScanZones::kArrestFirst + i, arrests[i], 0);
        for (int i = 0; i < 147; ++i)
            digit(scan::ScanZones::kAnswerFirst + i, responses[i], 1);
        return m;
    }
};

// Random values a client could mark, with some blanks; drawn from `rng`.
inline SheetValues randomValues(std::mt19937& rng)
{
    SheetValues v;
    std::uniform_int_distribution<int> percent(0, 99);
    const auto digitOrBlank = [&](int hi) {
        return percent(rng) < 8 ? 'N' : static_cast<char>('0' + std::uniform_int_distribution<int>(0, hi)(rng));
    };
    for (char& c : v.idDigits)
        c = digitOrBlank(9);
    for (char& c : v.age)
        c = digitOrBlank(9);
    for (char& c : v.firstConviction)
        c = digitOrBlank(9);
    const int codeCounts[] = {2, 6, 8, 5};
    for (int i = 0; i < 4; ++i)
        v.codes[i] = percent(rng) < 10
                         ? '0'
                         : static_cast<char>('1' + std::uniform_int_distribution<int>(0, codeCounts[i] - 1)(rng));
    for (char& c : v.arrests)
        c = digitOrBlank(9);
    for (int item = 1; item <= 147; ++item) {
        const int choices = TestSpec::choiceCountOfItem(item);
        v.responses[item - 1] =
            percent(rng) < 5 ? '0' : static_cast<char>('1' + std::uniform_int_distribution<int>(0, choices - 1)(rng));
    }
    return v;
}

// How the paper and the scanner spoil the sheet.
struct Degradation
{
    double skewDegrees = 0; // turned about the page's centre
    double shiftX = 0;
    double shiftY = 0;
    // Pencil grey (0 black .. 255 white) drawn between these; the reader's limit is 179.
    int pencilDarkest = 40;
    int pencilLightest = 40;
    double markRadius = 6.0; // filled circle, pixels
    double markJitter = 0;   // the client's hand: off centre by up to this
    double noiseSigma = 0;   // grey noise on every sample
    double dustShare = 0;    // share of pixels turned black or white at random
    int strayDots = 0;       // small dark dots anywhere
    bool paperTint = false;  // cream paper
};

inline Degradation realisticDegradation(std::mt19937& rng, double maxSkew = 1.5)
{
    Degradation d;
    std::uniform_real_distribution<double> unit(-1, 1);
    d.skewDegrees = maxSkew * unit(rng);
    d.shiftX = 4 * unit(rng);
    d.shiftY = 4 * unit(rng);
    d.pencilDarkest = 70;
    d.pencilLightest = 165; // light pencil, close to the reading threshold
    d.markRadius = 6.0;
    d.markJitter = 1.0;
    d.noiseSigma = 12;
    d.dustShare = 0.0002;
    d.strayDots = 30;
    d.paperTint = true;
    return d;
}

// Renders the sheet for `items`, pencils `marks` in and spoils it as `how` says, all
// drawn from `seed`. The page is 850 x 1400 pixels at 100 dpi.
inline QImage fillSheet(const std::vector<scan::ScanItem>& items, const SheetMarks& marks, const Degradation& how,
                        unsigned seed, const CodeTables& codes)
{
    ensureGuiApplication();
    std::mt19937 rng(seed);
    QImage image(850, 1400, QImage::Format_RGB888);
    image.fill(Qt::white);
    const int dotsPerMeter = static_cast<int>(std::lround(100 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        QPainter painter(&image);
        QTransform turn;
        turn.translate(425 + how.shiftX, 700 + how.shiftY);
        turn.rotate(how.skewDegrees);
        turn.translate(-425, -700);
        painter.setTransform(turn);
        sheet::paintAnswerSheet(painter, items, codes);

        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        std::uniform_int_distribution<int> grey(how.pencilDarkest, how.pencilLightest);
        std::uniform_real_distribution<double> jitter(-how.markJitter, how.markJitter);
        for (int zone = 0; zone < scan::ScanZones::kCount; ++zone) {
            const scan::ScanItem& item = items[zone];
            const auto squares = scan::zonePositions(item, zone, scan::zoneOrigin(item, 0), 0);
            for (int position : marks.zones[zone]) {
                const int g = grey(rng);
                painter.setBrush(QColor(g, g, g));
                const QPointF centre(sheet::kAnchorLeft + squares[position].x + scan::kMarkTestSize / 2.0 + jitter(rng),
                                     sheet::kAnchorTop + squares[position].y + scan::kMarkTestSize / 2.0 + jitter(rng));
                painter.drawEllipse(centre, how.markRadius, how.markRadius * 0.9);
            }
        }
    }
    // Per-pixel draws from a table and a small generator keep a sheet to a few milliseconds.
    std::normal_distribution<double> noise(0, how.noiseSigma > 0 ? how.noiseSigma : 1);
    std::vector<int> noiseTable(4096);
    for (int& n : noiseTable)
        n = static_cast<int>(std::lround(noise(rng)));
    std::uint32_t state = seed * 2654435761u + 1;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const std::uint32_t dustLimit = static_cast<std::uint32_t>(how.dustShare * 4294967295.0);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            uchar* p = row + x * 3;
            if (how.paperTint) {
                p[1] = static_cast<uchar>(p[1] * 0.97);
                p[2] = static_cast<uchar>(p[2] * 0.90);
            }
            if (how.noiseSigma > 0) {
                const int n = noiseTable[next() & 4095];
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<uchar>(std::clamp(p[c] + n, 0, 255));
            }
            if (dustLimit > 0 && next() < dustLimit) {
                const uchar v = (next() & 1) ? 0 : 255;
                p[0] = p[1] = p[2] = v;
            }
        }
    }
    if (how.strayDots > 0) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 30));
        std::uniform_real_distribution<double> px(0, image.width());
        std::uniform_real_distribution<double> py(0, image.height());
        std::uniform_real_distribution<double> radius(0.4, 1.2);
        for (int i = 0; i < how.strayDots; ++i)
            painter.drawEllipse(QPointF(px(rng), py(rng)), radius(rng), radius(rng));
    }
    return image;
}

// The 169 zones of the sample sheet, from the layout source in the sample folder.
inline std::vector<scan::ScanItem> sampleScanItems()
{
    return scan::readScanItemSource(joinPath(joinPath(OLPPP_SAMPLE_DIR, "questions"), scan::kScanItemSource));
}

} // namespace olp::test
