#pragma once

#include <optional>
#include <string>

#include "core/app/Paths.h"
#include "core/app/Settings.h"
#include "core/records/CodeTables.h"
#include "core/records/PretestDatabase.h"
#include "core/records/RecordStore.h"
#include "core/reports/ReportOptions.h"
#include "core/scoring/ScoringTables.h"
#include "core/store/StoreCopy.h"

namespace olp {

// The program-wide states that screens hand to one another.
struct FlowState
{
    Mode mode = Mode::Pretest;
    bool continueFlag = false;
    bool pretestChosen = false;
    bool nameListOnly = false;
    bool numLock = true;
    bool printDOS = true;
    // Printed and PDF reports draw the profile and the comparison as charts instead of
    // the line printer's characters (REPORT.PRN itself never changes).
    bool reportCharts = false;
    // The language table the on-screen test presents, chosen before it opens.
    std::string language = "English";
    // The report options of the supervisor options, for the reports of a selection.
    ReportOptions reportOptions;
};

// Everything one run of the program owns: settings, folders, the record list, the
// pretest database, the code tables and the flow state. Screens and commands receive
// it explicitly; a test builds a fresh one on a temporary program folder.
class Session
{
public:
    explicit Session(const std::string& home);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Sets SystemDB (writing the settings file only when the value changes, so that a
    // read-only program folder can be used), derives the folders from the settings and
    // reads which store holds the pretest database.
    void deriveFolders();
    // True when the settings put ClientTable on a database server.
    bool usesServer() const;
    // Copies the empty template when the pretest database is missing, or is there with no
    // tables at all (what an interrupted copy left); true when it did. A template without
    // ClientTable is made again first. Each thing found and done is added to `notes`.
    bool ensurePretestDatabase(std::vector<std::string>* notes = nullptr);
    // Makes the mode's record file current and loads it.
    void loadRecordFile(Mode mode);
    // Opens the pretest database for the run, holding it against every other copy, and
    // removes the temporary files that an interrupted save left behind.
    void openPretestDatabase();
    // Opens it for reading beside a running program (olppp-cli's reading commands).
    void openPretestDatabaseForReading();
    void close();

    // Copies ClientTable between this computer's file and the server that the settings
    // name, whichever the settings now use (see copyClientTable). A missing file is
    // made from the empty template first.
    StoreCopyResult copyStore(bool fromServer, bool append, const std::function<void(int, int)>& progress = {});
    // Creates the program's tables on the server that the settings name.
    void setUpServer(const std::string& deskRole);

    // Folders named in the settings file that do not exist, each as a message that
    // says what to do. Start-up shows them; nothing creates these folders.
    std::vector<std::string> missingFolders() const;

    // "3-" followed by the 25-character name (UTF-8), entries 1 to the record count.
    std::vector<std::string> clientListEntries() const;

    Settings settings;
    Paths paths;
    PretestDatabase database;
    RecordStore records;
    CodeTables codes;
    FlowState flow;
    // The scoring and report tables as loaded at start-up; empty until then or when
    // they could not be read.
    std::optional<ScoringTables> scoringTables;
};

} // namespace olp
