#pragma once

#include <string>

namespace olp {

class Settings;

enum class Mode
{
    Pretest,
    Posttest
};

// Turns a folder or file text from the settings file into a path on this machine.
// A drive letter ("c:", "A:\x") maps to <home>/drives/<letter>/..., with backslashes
// as folder separators; a relative path is taken inside the program folder.
std::string mapPath(const std::string& home, const std::string& value);

// Appends a file name the way the settings' folder texts expect ("folder\NAME").
std::string inFolder(const std::string& home, const std::string& folderText, const std::string& name);

// Every file the program uses, derived once at start-up from the program folder
// and the settings file.
struct Paths
{
    std::string home;          // program folder
    std::string settingsFile;  // olppp.ini
    std::string dataFolder;    // FilePath
    std::string networkFolder; // NetPath
    std::string soundFolder;   // SndPath
    std::string pretestFile;   // OLPPRE.DAT
    std::string posttestFile;  // OLPPOST.DAT
    std::string pretestDatabase;
    std::string pretestTemplate;
    std::string questionBank;
    std::string workgroupFile;
    std::string reportFile; // REPORT.PRN
    std::string screenReportFile;
    std::string dosDatabase; // C:\OLPPPY.MDB
    std::string dosBackup;   // C:\OLPPPY.BAK

    const std::string& recordFile(Mode mode) const { return mode == Mode::Pretest ? pretestFile : posttestFile; }

    static Paths derive(const std::string& home, const Settings& settings);
};

} // namespace olp
