#pragma once

#include <string>
#include <vector>

#include "core/reports/TestReport.h"

namespace olp {

// The pretest/posttest comparison report (kind 3). It scores both administrations
// itself, so the context's scores must hold both answer columns (a posttest loaded
// with its pretest copy).
class ComparisonReport
{
public:
    explicit ComparisonReport(TestReport& blocks) : m_blocks(blocks) {}

    void WriteComparisonReport();
    void ComparisonIndexSection();
    void SignificantItemComparisons();

private:
    void heading();
    void clientBlock();
    void introduction();
    void significantItemsIntroduction();
    void answerRows();
    void closingTexts();

    TestReport& m_blocks;
};

// Pretest percentile minus posttest percentile as printed: "+" before a positive
// index, a blank otherwise, cut to its last three characters.
std::string comparisonIndexText(int index);
// A percentile's digits padded on the right to 2 characters.
std::string comparisonPercentileText(int percentile);
// Explanation paragraph 1-15 for a comparison index.
int comparisonParagraphNumber(int index, int pretestPercentile);
// The paragraph's text with "%" replaced by the mixed-case scale name.
std::string comparisonParagraphText(int paragraph, const std::string& scaleName);
// The paragraph set in lines of at most 71 characters, each trimmed and, at 56 to 70
// characters, justified to 71.
std::vector<std::string> setComparisonLines(std::string text);
// Widens a line to 71 characters by doubling blanks from its end leftwards.
std::string justifyLine(std::string line);

} // namespace olp
