#include "core/app/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/Error.h"
#include "core/app/Settings.h"
#include "core/records/PretestDatabase.h"
#include "core/testdef/QuestionBank.h"
#include "core/util/FileIO.h"

namespace olp {

namespace fs = std::filesystem;

std::string resolveHome(const std::string& homeOption)
{
    if (!homeOption.empty())
        return fs::absolute(homeOption).lexically_normal().string();
    if (const char* env = std::getenv("OLPPP_HOME"); env && *env)
        return fs::absolute(env).lexically_normal().string();
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return (fs::path(data) / "olppp").string();
    const char* user = std::getenv("HOME");
    return (fs::path(user && *user ? user : ".") / ".local" / "share" / "olppp").string();
}

std::string sampleFolder()
{
    if (const char* env = std::getenv("OLPPP_SAMPLE_DIR"); env && *env)
        return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "olppp" / "sample";
        if (fs::is_directory(installed, ec))
            return installed.string();
    }
    return OLPPP_SAMPLE_DIR;
}

bool initialiseProgramFolder(const std::string& home, const std::string& sample)
{
    const fs::path homePath(home);
    const fs::path ini = homePath / "olppp.ini";
    if (fileExists(ini.string()))
        return false;
    if (!folderExists(sample))
        throw Error("The sample program folder " + sample +
                        " was not found, so the program folder cannot be set up. Set OLPPP_SAMPLE_DIR to the "
                        "folder that holds the sample files.",
                    sample);
    std::error_code ec;
    fs::create_directories(homePath, ec);
    if (ec)
        throw Error("Cannot create the program folder " + home + ": " + ec.message() + ".", home);
    // Existing files are kept: a folder that lost only its olppp.ini keeps its clients.
    fs::copy(sample, homePath, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    if (ec)
        throw Error("Cannot copy the sample files into " + home + ": " + ec.message() + ".", home);

    const std::string templatePath = (homePath / "OrgOLPPPCln.db").string();
    if (!fileExists(templatePath))
        PretestDatabase::createTemplate(templatePath);

    // The question bank is built from the sample's readable sources.
    const std::string questionBank = (homePath / QuestionBank::kFileName).string();
    if (!fileExists(questionBank) && fileExists(joinPath(joinPath(sample, "questions"), "English.tsv")))
        buildQuestionBank(sample, questionBank);

    // The settings file is written last, so an interrupted set-up runs again.
    const std::string tmpIni = (homePath / "olppp.ini.new").string();
    std::error_code rmEc;
    fs::remove(tmpIni, rmEc);
    Settings settings(tmpIni);
    settings.write("Options", "SystemDB", (homePath / "vornco.mda").string());
    settings.write("Path", "FilePath", home);
    settings.write("Path", "NetPath", home);
    settings.write("Path", "SndPath", home);
    settings.write("Settings", "NumLock", "True");
    settings.write("Settings", "PrintDOS", "True");
    settings.write("Settings", "SecretCode", Settings::kDefaultSecretCode);
    fs::rename(tmpIni, ini, ec);
    if (ec)
        throw Error("Cannot write the settings file " + ini.string() + ": " + ec.message() + ".", ini.string());
    return true;
}

} // namespace olp
