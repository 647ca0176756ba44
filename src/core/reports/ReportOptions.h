#pragma once

namespace olp {

// The three report check boxes of the supervisor options.
struct ReportOptions
{
    bool postReport = false; // chkPostReport: the full posttest report
    bool sumPage = false;    // chkSumPage: the one-page summary
    bool comparison = false; // chkComparison: the pretest/posttest comparison report
};

} // namespace olp
