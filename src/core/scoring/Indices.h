#pragma once

#include <array>

#include "core/util/IndexedArray.h"

namespace olp {

// The six scales, numbered the same everywhere.
enum class Scale : int
{
    Truthfulness = 1,
    Alcohol = 2,
    Control = 3,
    Drugs = 4,
    Violence = 5,
    StressCoping = 6,
};
constexpr int kScaleCount = 6;
constexpr std::array<Scale, kScaleCount> kAllScales = {Scale::Truthfulness, Scale::Alcohol,  Scale::Control,
                                                       Scale::Drugs,        Scale::Violence, Scale::StressCoping};
// Scales 1-5: their items, norms and minimums come from the table file.
constexpr std::array<Scale, 5> kTabledScales = {Scale::Truthfulness, Scale::Alcohol, Scale::Control, Scale::Drugs,
                                                Scale::Violence};
// The scales that truth correction adjusts (2-6).
constexpr std::array<Scale, 5> kCorrectedScales = {Scale::Alcohol, Scale::Control, Scale::Drugs, Scale::Violence,
                                                   Scale::StressCoping};

// Which test of a client: the record's TAdmin digit.
enum class Administration : int
{
    Pretest = 1,
    Posttest = 2,
};
constexpr std::array<Administration, 2> kBothAdministrations = {Administration::Pretest, Administration::Posttest};

// What the heading and page-header writers print (4 is not used).
enum class ReportKind : int
{
    Pretest = 1,
    Posttest = 2,
    Comparison = 3,
    Summary = 5,
};

// The number a scale, administration or kind has in the reports and table files.
template <typename Index> constexpr int number(Index index)
{
    return static_cast<int>(index);
}

// The report kind of a single-administration report.
constexpr ReportKind reportKindOf(Administration administration)
{
    return administration == Administration::Pretest ? ReportKind::Pretest : ReportKind::Posttest;
}

template <typename T> using PerScale = IndexedArray<T, Scale, 1, kScaleCount>;
template <typename T> using PerAdministration = IndexedArray<T, Administration, 1, 2>;

} // namespace olp
