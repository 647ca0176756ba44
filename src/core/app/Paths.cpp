/*
 * Turns the folder texts of the settings file, which may use drive letters and backslashes, into
 * paths on this machine. From them it derives every file the program uses. mapPath does the
 * mapping, and inFolder joins a file name with a backslash before mapping. Paths::derive applies
 * both to the three settings folders and to the program folder itself.
 */
#include "core/app/Paths.h"

#include <filesystem>

#include "core/app/Settings.h"

namespace olp {

std::string mapPath(const std::string& home, const std::string& value)
{
    namespace fs = std::filesystem;
    std::string text = value;
    // For example, home /h and "C:\Data" give /h/drives/c/Data; a bare "c:" gives /h/drives/c.
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        std::string rest = text.substr(2);
        for (char& c : rest)
            if (c == '\\')
                c = '/';
        // Leading slashes are dropped because joining an absolute part would replace the drive
        // folder instead of going inside it.
        while (!rest.empty() && rest.front() == '/')
            rest.erase(rest.begin());
        fs::path p = fs::path(home) / "drives" / std::string(1, letter);
        if (!rest.empty())
            p /= rest;
        return p.lexically_normal().string();
    }
    for (char& c : text)
        if (c == '\\')
            c = '/';
    // Without a drive letter, an absolute path is kept and a relative one is put under home, e.g.
    // "data\x" gives /h/data/x.
    fs::path p(text);
    if (p.is_relative())
        p = fs::path(home) / p;
    return p.lexically_normal().string();
}

std::string inFolder(const std::string& home, const std::string& folderText, const std::string& name)
{
    return mapPath(home, folderText + "\\" + name);
}

Paths Paths::derive(const std::string& home, const Settings& settings)
{
    Paths p;
    p.home = home;
    p.settingsFile = settings.path();
    const std::string fileText = settings.GetINIFilePath();
    const std::string netText = settings.GetININetPath();
    const std::string sndText = settings.GetINISndPath();
    p.dataFolder = mapPath(home, fileText);
    p.networkFolder = mapPath(home, netText);
    p.soundFolder = mapPath(home, sndText);
    p.pretestFile = inFolder(home, fileText, "OLPPRE.DAT");
    p.posttestFile = inFolder(home, fileText, "OLPPOST.DAT");
    p.pretestDatabase = inFolder(home, netText, "OLPPPCln.db");
    // The program's own files use home as their folder text; an absolute home passes through
    // mapPath changed only by normalising.
    p.pretestTemplate = inFolder(home, home, "OrgOLPPPCln.db");
    p.questionBank = inFolder(home, home, "OLPPP32.db");
    p.workgroupFile = inFolder(home, home, "vornco.mda");
    p.reportFile = inFolder(home, home, "REPORT.PRN");
    p.screenReportFile = inFolder(home, home, "REPORT.SCR");
    p.dosDatabase = mapPath(home, "C:\\OLPPPY.MDB");
    p.dosBackup = mapPath(home, "C:\\OLPPPY.BAK");
    return p;
}

} // namespace olp
