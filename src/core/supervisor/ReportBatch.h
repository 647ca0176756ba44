#pragma once

#include <string>
#include <vector>

#include "core/reports/ReportDriver.h"

namespace olp {

class Session;

// The reports of several clients made in one run. Each client's report is produced
// into REPORT.PRN and kept as a numbered copy ("temp1", "temp2", ... in the program
// folder) until it is printed. The copies hold confidential reports, so the batch
// removes them when it ends, whichever way it ends.
class ReportBatch
{
public:
    ReportBatch(Session& session, const ReportOptions& options);
    ~ReportBatch();
    ReportBatch(const ReportBatch&) = delete;
    ReportBatch& operator=(const ReportBatch&) = delete;

    // Makes `record` the current record, produces its report and keeps it as the next
    // copy. Throws Error naming the client and the file; no copy of it is left then.
    void produce(int record);

    int size() const { return static_cast<int>(m_records.size()); }
    // The record whose report copy `k` (from 1) holds.
    int record(int k) const { return m_records.at(static_cast<std::size_t>(k - 1)); }
    std::string copyPath(int k) const;

    // Puts copy `k` back into REPORT.PRN for printing. Throws Error naming the client.
    void restore(int k);

    // Removes every copy made so far and REPORT.PRN; the batch is then empty.
    void removeCopies();

    // "client 3 (JANE DOE)", the way messages name a client.
    std::string clientName(int record) const;

private:
    Session& m_session;
    ReportOptions m_options;
    std::vector<int> m_records;
    bool m_wroteReport = false;
};

} // namespace olp
