#pragma once

// Finding the solid black bars of a chart on a page rendered back from a PDF, so that
// tests check a bar's length against its figure without a golden image.

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace olp::test {

struct BlackRun
{
    int row;
    int left;
    int length;
};

// The longest run of black pixels on each row of a greyscale image.
inline std::vector<BlackRun> longestBlackRuns(const QImage& image)
{
    std::vector<BlackRun> runs;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        BlackRun best{y, 0, 0};
        int start = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool black = x < image.width() && line[x] < 64;
            if (black && start < 0)
                start = x;
            if (!black && start >= 0) {
                if (x - start > best.length)
                    best = {y, start, x - start};
                start = -1;
            }
        }
        runs.push_back(best);
    }
    return runs;
}

// Solid black bars: at least `minHeight` rows in a row whose longest run, at least
// `minLength` long, starts at the same x and keeps its length; top to bottom.
inline std::vector<BlackRun> solidBars(const QImage& image, int minLength, int minHeight)
{
    std::vector<BlackRun> bars;
    const auto runs = longestBlackRuns(image);
    std::size_t i = 0;
    while (i < runs.size()) {
        std::size_t j = i;
        while (j < runs.size() && runs[j].length >= minLength && std::abs(runs[j].length - runs[i].length) <= 1 &&
               runs[j].left == runs[i].left)
            ++j;
        if (j > i && static_cast<int>(j - i) >= minHeight)
            bars.push_back(runs[i]);
        i = std::max(j, i + 1);
    }
    return bars;
}

} // namespace olp::test
