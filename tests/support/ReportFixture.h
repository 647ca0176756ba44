#pragma once

// A program folder with the report fixture files (tests/fixtures/reports: table files
// and short paragraph files) and a scored state made from plain values, so that a
// test sets the percentiles and answers it needs and reads back the report lines.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "core/records/CodeTables.h"
#include "core/reports/ReportText.h"
#include "core/reports/TestReport.h"
#include "core/scoring/ScaleScoring.h"
#include "core/scoring/ScoringTables.h"

namespace olp::test {

inline std::string reportFixtures()
{
    return std::string(OLPPP_FIXTURES) + "/reports";
}

// The report's lines without their CR LF.
inline std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline std::string sp(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

inline void copyFixtures(const std::string& to)
{
    for (const auto& entry : std::filesystem::directory_iterator(reportFixtures()))
        if (entry.is_regular_file() && entry.path().extension() == ".TXT")
            std::filesystem::copy_file(entry.path(), std::filesystem::path(to) / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

struct ReportFixture
{
    TempFolder home;
    ScoringTables tables;
    CodeTables codes;
    ScoringState state;
    ReportText out;

    ReportFixture()
    {
        copyFixtures(home.path());
        tables = LoadScoringTables(home.path());
        codes.LoadCodeTables();
        state.demographic = {"DOE, JOHN", "123-45-6789", "35", "1", "2", "5", "3", "03/14/2024", "1"};
        state.court = {"17", "3", "N", "1", "0", "2"};
        for (int item = 1; item <= 147; ++item)
            for (Administration a : kBothAdministrations)
                state.Answers[item][a] = item <= 88 ? 2 : item <= 121 ? 1 : item <= 131 ? 2 : 1;
        setPercentiles(Administration::Pretest, {0, 20, 45, 60, 75, 92, 30});
    }

    // Percentiles of scales 1-6 (index 0 unused) for one administration.
    void setPercentiles(Administration administration, std::array<int, 7> values)
    {
        for (Scale s : kAllScales)
            state.percentile[s][administration] =
                static_cast<std::int16_t>(values[static_cast<std::size_t>(number(s))]);
    }

    ReportContext context(Administration administration = Administration::Pretest, int record = 3)
    {
        return ReportContext{state, tables, codes, home.path(), administration, record};
    }

    // Runs `write` on fresh blocks with the line counter at `lines` and returns the
    // lines it wrote.
    std::vector<std::string> run(const std::function<void(TestReport&)>& write,
                                 Administration administration = Administration::Pretest, int lines = 10)
    {
        out = ReportText{};
        out.lines = lines;
        auto ctx = context(administration);
        TestReport blocks(ctx, out);
        write(blocks);
        return splitLines(out.bytes());
    }
};

} // namespace olp::test
