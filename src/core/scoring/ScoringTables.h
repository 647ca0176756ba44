#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/scoring/Indices.h"

namespace olp {

// Everything read from the four table files, with the program's own names added.
// Arrays are indexed by the numbers the files count with (scale, section, entry, text
// number, race and gender group). Texts are kept as the files' bytes (Windows-1252,
// like the report file).
struct ScoringTables
{
    static constexpr int kMaxRaw = 98;               // longest PercentileTable row
    static constexpr int kMaxScaleItems = 31;        // items per scale in ScaleItems
    static constexpr int kStressCopingBands = 44;    // bands between 45 cuts
    static constexpr int kSignificantItemCount = 50; // Alcohol 10, Drugs 14, Domestic Violence 15, Control 11
    static constexpr int kSignificantTextCount = 56; // texts 1-56; 57-66 are the treatment texts
    static constexpr int kTreatmentTextCount = 10;   // items 122-131
    static constexpr int kInterviewTextCount = 64;   // items 132-147, four answers each
    static constexpr int kKeyItemCount = 59;
    static constexpr int kMaxComparisonItems = 47;
    // Longest texts the report columns hold, the room each has on the line: significant-
    // item, treatment and interview texts stand in two columns from columns 8 and 44 (so
    // 36 characters, and 37 for the interview texts of items 140-147, which only ever
    // stand in the right-hand column, up to column 80); comparison texts stand from
    // column 18 and, the same text, from 49 (31); range names 1 and 3 head a paragraph
    // before its percentile at column 61.
    static constexpr std::size_t kMaxItemTextLength = 36;
    static constexpr std::size_t kMaxRightColumnTextLength = 37;
    static constexpr std::size_t kMaxComparisonTextLength = 31;
    static constexpr std::size_t kMaxRangeNameLength = 21;
    // Interview texts from this one on (items 140-147) stand in the right-hand column.
    static constexpr int kFirstRightColumnInterviewText = 33;

    // --- OLPPPRPT.TXT ---------------------------------------------------------------
    // Code names of the comparison report: the file's 25 names are read and replaced
    // by the program's own lists (index = code).
    std::array<std::string, 3> sexNames;
    std::array<std::string, 7> raceNames;
    std::array<std::string, 9> educationNames;
    std::array<std::string, 6> maritalNames;
    // Risk range names 1-4 as read; names 2 and 4 are not used (see riskRangeName).
    Numbered<std::string, 1, 4> rangeNames;
    // 1-56: significant-item texts, in the order of significantItems, items 113, 116,
    // 118, 119, 120 and 121 each having two (answer 3, then answer 4);
    // 57-66: treatment program texts of items 122-131 (OLPPP.TXT).
    Numbered<std::string, 1, kSignificantTextCount + kTreatmentTextCount> significantTexts;
    // Structured-interview texts: (i - 1) * 4 + answer for the i-th item of 132-147.
    Numbered<std::string, 1, kInterviewTextCount> interviewTexts;

    // --- OLPPPB1.TXT ----------------------------------------------------------------
    // 1-50: significant item numbers (1-147) in groups Alcohol 10, Drugs 14,
    // Domestic Violence 15, Control 11.
    Numbered<std::int16_t, 1, kSignificantItemCount> significantItems{};
    // AnswerPoints[section 1-4][answer 0-4]: one digit per item of the section, the
    // points that answer earns; a character past the end or a non-digit earns 0.
    Numbered<Numbered<std::string, 0, 4>, 1, 4> AnswerPoints;
    // PercentileTable[scale 1-5][raw 0-98][race group 1-3][gender group 1-2]; entries
    // 1..PercentileLength of the row are read, entry 0 is 0.
    PerScale<Numbered<Numbered<Numbered<std::int16_t, 1, 2>, 1, 3>, 0, kMaxRaw>> PercentileTable{};
    // PercentileLength[scale][race group][gender group]: 0-98.
    PerScale<Numbered<Numbered<std::int16_t, 1, 2>, 1, 3>> PercentileLength{};
    // Cuts 1-45, ascending.
    Numbered<std::int16_t, 1, kStressCopingBands + 1> StressCopingCuts{};
    // StressCopingPercentiles[race group 1-3][band 1-44][gender group 1-2].
    Numbered<Numbered<Numbered<std::int16_t, 1, 2>, 1, kStressCopingBands>, 1, 3> StressCopingPercentiles{};
    // ScaleItems[scale 1-6][0] is the count, [1..count] the item numbers (1-147).
    // Scale 6 is the program's own: items 89-118.
    PerScale<Numbered<std::int16_t, 0, kMaxScaleItems>> ScaleItems{};
    // KeyItems 1-13 Alcohol, 14-25 Control, 26-41 Drugs, 42-59 Violence.
    Numbered<std::int16_t, 1, kKeyItemCount> KeyItems{};
    // TruthCorrection[scale 2-6][column 1-10]: raw points added by truthfulness band.
    PerScale<Numbered<std::int16_t, 1, 10>> TruthCorrection{};
    // MinimumPercentiles[scale 2-5][rule column 1-12].
    PerScale<Numbered<std::int16_t, 1, 12>> MinimumPercentiles{};
    // Comparison significant items: comparisonGroupCounts[group 1-4] as read (the
    // comparison report lists groups of 11, 11, 13, 12), comparisonItems[1..total]
    // the item numbers, comparisonTexts[1..total] their OLPPPCOM.TXT lines.
    Numbered<std::int16_t, 1, 4> comparisonGroupCounts{};
    int comparisonItemCount = 0;
    Numbered<std::int16_t, 1, kMaxComparisonItems> comparisonItems{};
    Numbered<std::string, 1, kMaxComparisonItems> comparisonTexts;

    // --- the program's own ----------------------------------------------------------
    // "TRUTHFULNESS" ... "STRESS COPING" (1-6).
    PerScale<std::string> scaleNames;
    // "OLPVA.TXT" ... "OLPSC.TXT" (1-6), paragraph files in the program folder.
    PerScale<std::string> paragraphFiles;

    // Items 113, 116 and 118-121 own two significant-item texts (answer 3, answer 4).
    static bool hasTwoTexts(int item);
};

// File names, read from the program folder in this order.
constexpr std::array<const char*, 4> kScoringTableFiles = {"OLPPPRPT.TXT", "OLPPP.TXT", "OLPPPB1.TXT", "OLPPPCOM.TXT"};

// Reads the four table files from `programFolder`. A missing file, one that ends
// early, a non-number where a number belongs, or a count, length or item number
// beyond the tables' bounds throws olp::Error whose where() names the file, line
// and field; no tables are returned then.
ScoringTables LoadScoringTables(const std::string& programFolder);

// Risk range 1-4 of a percentile: 0-39, 40-69, 70-89, 90-99.
int riskRange(int percentile);
// The name used in paragraphs: range names 1 and 3 from the report text file,
// "MEDIUM-LOW"/"MEDIUM-HIGH" (40-55/56-69), "MAXIMUM-LOW"/"MAXIMUM-HIGH" (90-94/95-99).
std::string riskRangeName(const ScoringTables& tables, int percentile);

} // namespace olp
