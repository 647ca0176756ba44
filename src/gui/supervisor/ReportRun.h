#pragma once

#include <QString>
#include <vector>

#include "core/reports/ReportDriver.h"

class QWidget;

namespace olp::gui {

class AppServices;

enum class ReportDestination
{
    Printer, // one print job a client, on the system printer
    Pdf      // one PDF file, each client's report starting on a new page
};

// The reports of several clients in one run. First every report is produced and kept
// in a numbered copy, then the copies are printed (or saved as one PDF) in the order
// given. A progress dialog names the client in work; "Stop" ends the run between two
// clients. Returns true when every report was printed or saved.
//
// However the run ends, the copies are removed. A run that is stopped or fails puts
// the current record back as it was and says what happened, naming the client and
// the file; no record is changed by a run.
bool runClientReports(AppServices& services, QWidget* parent, const std::vector<int>& records,
                      const ReportOptions& options, ReportDestination destination);

// The object name of the progress dialog, for tests.
inline const QString kReportProgressName = QStringLiteral("dlgReportProgress");

} // namespace olp::gui
