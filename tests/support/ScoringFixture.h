/*
 * Builds the text of four table files in memory from plain arrays and vectors, then writes them
 * into a temporary folder. The constructor fills every field with the default model. A test edits
 * fields and then calls writeTo, which renders each file through rpt, treatment, b1 and com as
 * CRLF-terminated lines. Edits therefore reach only files written after them. Every numeric line
 * in b1 goes through numbers.
 */
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace olp::test {

// A small, hand-checkable set of the four table files, written from plain values so
// that a test can change one of them and see its effect.
//
// Defaults: Truthfulness items 1-10, Alcohol 11-20 and 89-91, Control 21-30, 92-93,
// Drugs 31-40, 94-99, Violence 41-50, 100-107; the key items are those same lists.
// Section 1: answer 1 (True) earns 1 point on items 1-50; section 2: answer n earns
// n - 1 points. Percentile row (scale s, race r, gender g), raw k:
// min(99, k + 10 (r - 1) + 30 (g - 1)), length 40. Stress Coping cuts 10, 15, ..., 230;
// band b percentile min(99, b + 10 (r - 1) + 30 (g - 1)). Truth correction of column c
// is c; minimum percentile of rule column c is 50 + c.
struct TableModel
{
    std::vector<std::string> codeNames = std::vector<std::string>(25, "name");
    std::array<std::string, 4> rangeNames = {"LOW", "MEDIUM", "PROBLEM", "MAXIMUM"};
    std::vector<std::string> significantTexts;
    std::vector<std::string> interviewTexts;
    std::vector<std::string> treatmentTexts;
    std::vector<int> significantItems;
    // Indexed [section][answer] from 1 for the section. Each string holds one digit per item of
    // that section, with lengths 88, 33, 10 and 16, which add to 147.
    std::array<std::array<std::string, 5>, 5> answerPoints;
    // Indexed [gender][race][scale], each counted from 1. Index 0 of every dimension stays empty,
    // and b1 never writes it.
    std::vector<int> percentileRow[3][4][7];
    std::vector<int> cuts;
    std::vector<int> stressPercentiles[3][4];
    std::vector<int> scaleItems[7];
    std::vector<int> keyItems;
    // Zero-initialised, but b1 prints only rows 2-6, columns 1-10 of truthCorrection and rows 2-5,
    // columns 1-12 of minimum. The constructor fills exactly those cells.
    int truthCorrection[7][11] = {};
    int minimum[7][13] = {};
    std::vector<int> comparisonGroups[5];
    std::vector<std::string> comparisonTexts;

    TableModel()
    {
        for (int i = 1; i <= 56; ++i)
            significantTexts.push_back("Significant text " + std::to_string(i));
        for (int i = 1; i <= 64; ++i)
            interviewTexts.push_back("Interview text " + std::to_string(i));
        for (int i = 1; i <= 10; ++i)
            treatmentTexts.push_back("Treatment program " + std::to_string(i));
        for (int i = 1; i <= 50; ++i)
            significantItems.push_back(i);

        answerPoints[1][0] = std::string(88, '0');
        // Answer 1 of section 1 scores on the first 50 items only; the remaining 38 stay at 0.
        answerPoints[1][1] = std::string(50, '1') + std::string(38, '0');
        answerPoints[1][2] = std::string(88, '0');
        for (int a = 0; a <= 4; ++a)
            answerPoints[2][a] = std::string(33, static_cast<char>('0' + std::max(a - 1, 0)));
        for (int a = 0; a <= 2; ++a)
            answerPoints[3][a] = std::string(10, '0');
        for (int a = 0; a <= 4; ++a)
            answerPoints[4][a] = std::string(16, '0');

        for (int g = 1; g <= 2; ++g)
            for (int r = 1; r <= 3; ++r) {
                for (int s = 1; s <= 5; ++s)
                    for (int k = 1; k <= 40; ++k)
                        percentileRow[g][r][s].push_back(std::min(99, k + 10 * (r - 1) + 30 * (g - 1)));
                for (int b = 1; b <= 44; ++b)
                    stressPercentiles[g][r].push_back(std::min(99, b + 10 * (r - 1) + 30 * (g - 1)));
            }
        // 45 cuts, from 10 to 10 + 5 * 44 = 230; stressPercentiles has one band per cut and one
        // more, 44 against 45.
        for (int c = 1; c <= 45; ++c)
            cuts.push_back(10 + 5 * (c - 1));

        auto range = [](int from, int to) {
            std::vector<int> v;
            for (int i = from; i <= to; ++i)
                v.push_back(i);
            return v;
        };
        auto join = [](std::vector<int> a, const std::vector<int>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        scaleItems[1] = range(1, 10);
        scaleItems[2] = join(range(11, 20), range(89, 91));
        scaleItems[3] = join(range(21, 30), range(92, 93));
        scaleItems[4] = join(range(31, 40), range(94, 99));
        scaleItems[5] = join(range(41, 50), range(100, 107));
        // Concatenated in scale order 2 to 5: 13 + 12 + 16 + 18 = 59 items.
        keyItems = join(join(scaleItems[2], scaleItems[3]), join(scaleItems[4], scaleItems[5]));

        for (int s = 2; s <= 6; ++s)
            for (int c = 1; c <= 10; ++c)
                truthCorrection[s][c] = c;
        for (int s = 2; s <= 5; ++s)
            for (int c = 1; c <= 12; ++c)
                minimum[s][c] = 50 + c;

        // The four groups cover items 1-47 without gaps, with sizes 11, 11, 13 and 12, one per
        // comparison text.
        comparisonGroups[1] = range(1, 11);
        comparisonGroups[2] = range(12, 22);
        comparisonGroups[3] = range(23, 35);
        comparisonGroups[4] = range(36, 47);
        for (int i = 1; i <= 47; ++i)
            comparisonTexts.push_back("Comparison text " + std::to_string(i));
    }

    // Comma-joins with no leading comma; an empty vector yields an empty string.
    static std::string numbers(const std::vector<int>& values)
    {
        std::string line;
        for (std::size_t i = 0; i < values.size(); ++i)
            line += (i ? "," : "") + std::to_string(values[i]);
        return line;
    }

    // The first line holds the quoted code names with commas between and CRLF after the last. Then
    // comes one line of the four quoted range names, then the 56 significant and 64 interview
    // texts unquoted, one per line.
    std::string rpt() const
    {
        std::string text;
        for (std::size_t i = 0; i < codeNames.size(); ++i)
            text += "\"" + codeNames[i] + "\"" + (i + 1 == codeNames.size() ? "\r\n" : ",");
        text += "\"" + rangeNames[0] + "\",\"" + rangeNames[1] + "\",\"" + rangeNames[2] + "\",\"" + rangeNames[3] +
                "\"\r\n";
        for (const auto& t : significantTexts)
            text += t + "\r\n";
        for (const auto& t : interviewTexts)
            text += t + "\r\n";
        return text;
    }

    std::string treatment() const
    {
        std::string text;
        for (const auto& t : treatmentTexts)
            text += t + "\r\n";
        return text;
    }

    std::string b1() const
    {
        // The line order is fixed: significant items, the marker, the answer strings, percentiles,
        // cuts, stress percentiles, scale items, key items, corrections, minimums and groups.
        std::string text = numbers(significantItems) + "\r\n";
        text += "ANSWER POINTS\r\n";
        for (int s = 1; s <= 4; ++s) {
            // Sections 1 and 3 write answers 0-2 (three strings) and the others 0-4 (five), so
            // answerPoints[1][3] and [3][3] are never written.
            const int choices = (s == 1 || s == 3) ? 2 : 4;
            for (int a = 0; a <= choices; ++a)
                text += "\"" + answerPoints[s][a] + "\"\r\n";
        }
        for (int g = 1; g <= 2; ++g)
            for (int r = 1; r <= 3; ++r) {
                text += "PERCENTILES gender " + std::to_string(g) + " race " + std::to_string(r) + "\r\n";
                for (int s = 1; s <= 5; ++s) {
                    // Each row is prefixed by its length, for example "40,1,2,...,40" for gender
                    // 1, race 1.
                    std::vector<int> row = {static_cast<int>(percentileRow[g][r][s].size())};
                    row.insert(row.end(), percentileRow[g][r][s].begin(), percentileRow[g][r][s].end());
                    text += numbers(row) + "\r\n";
                }
            }
        text += numbers(cuts) + "\r\n";
        text += "STRESS COPING PERCENTILES\r\n";
        for (int g = 1; g <= 2; ++g)
            for (int r = 1; r <= 3; ++r)
                text += numbers(stressPercentiles[g][r]) + "\r\n";
        for (int s = 1; s <= 5; ++s) {
            std::vector<int> row = {static_cast<int>(scaleItems[s].size())};
            row.insert(row.end(), scaleItems[s].begin(), scaleItems[s].end());
            text += numbers(row) + "\r\n";
        }
        text += numbers(keyItems) + "\r\n";
        for (int s = 2; s <= 6; ++s)
            text += numbers(std::vector<int>(truthCorrection[s] + 1, truthCorrection[s] + 11)) + "\r\n";
        for (int s = 2; s <= 5; ++s)
            text += numbers(std::vector<int>(minimum[s] + 1, minimum[s] + 13)) + "\r\n";
        for (int g = 1; g <= 4; ++g) {
            std::vector<int> row = {static_cast<int>(comparisonGroups[g].size())};
            row.insert(row.end(), comparisonGroups[g].begin(), comparisonGroups[g].end());
            text += numbers(row) + "\r\n";
        }
        return text;
    }

    std::string com() const
    {
        std::string text;
        for (const auto& t : comparisonTexts)
            text += t + "\r\n";
        return text;
    }

    // Fixed file names, so a second call replaces the first set in the same folder.
    void writeTo(const TempFolder& folder) const
    {
        folder.write("OLPPPRPT.TXT", rpt());
        folder.write("OLPPP.TXT", treatment());
        folder.write("OLPPPB1.TXT", b1());
        folder.write("OLPPPCOM.TXT", com());
    }
};

} // namespace olp::test
