/*
 * Finds the program folder and the sample folder, and sets up a new program folder from the
 * sample. initialiseProgramFolder does nothing once olppp.ini exists. Otherwise it refuses a
 * folder inside the sample, copies the sample files that are missing and makes sure the pretest
 * database template and question bank exist. It writes the settings file last, through a temporary
 * name. Since that file marks a finished set-up, a step that throws leaves the folder to be set up
 * again on the next call.
 */
#include "core/app/ProgramFolder.h"

#include <algorithm>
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

// Tried in this order: --home, OLPPP_HOME, XDG_DATA_HOME/olppp, then HOME/.local/share/olppp, with
// "." used when HOME is unset or empty. Only the first two are made absolute and normalised.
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
    // For an executable at <prefix>/bin/<name>, the installed sample is
    // <prefix>/share/olppp/sample; the build-time OLPPP_SAMPLE_DIR is the last resort.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "olppp" / "sample";
        if (fs::is_directory(installed, ec))
            return installed.string();
    }
    return OLPPP_SAMPLE_DIR;
}

namespace {

// Copies the files of `sample` that `home` lacks, folders included, each one whole or
// not at all; files already there are kept (a folder that lost only its olppp.ini keeps
// its clients).
int copyMissingSampleFiles(const fs::path& sample, const fs::path& home)
{
    int copied = 0;
    std::error_code ec;
    // Errors go into ec and end the loop; the check after it turns any of them into one Error.
    for (fs::recursive_directory_iterator it(sample, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = home / fs::relative(it->path(), sample);
        std::error_code typeEc;
        if (it->is_directory(typeEc)) {
            fs::create_directories(target, ec);
            if (ec)
                break;
            continue;
        }
        // symlink_status counts a target that is a link, even a broken one, as existing, so no
        // existing name is overwritten. Sample entries that are not regular files are skipped.
        if (!it->is_regular_file(typeEc) || fs::exists(fs::symlink_status(target, typeEc)))
            continue;
        copyFileAtomically(it->path().string(), target.string());
        ++copied;
    }
    if (ec)
        throw Error("Cannot copy the sample files into " + home.string() + ": " + ec.message() + ".", home.string());
    return copied;
}

} // namespace

bool initialiseProgramFolder(const std::string& home, const std::string& sample, std::vector<std::string>* notes)
{
    // notes may be null, and then the messages are dropped.
    const auto note = [notes](const std::string& text) {
        if (notes)
            notes->push_back(text);
    };
    const fs::path homePath(home);
    const fs::path ini = homePath / "olppp.ini";
    // An existing settings file marks a finished set-up, so the call returns false at once and
    // changes nothing.
    if (fileExists(ini.string()))
        return false;
    // Every new program folder is copied from the sample folder (in /usr/share once
    // installed): a program folder inside it would change what later users start from.
    std::error_code canonicalEc;
    const fs::path sampleCanonical = fs::weakly_canonical(sample, canonicalEc);
    const fs::path homeCanonical = fs::weakly_canonical(homePath, canonicalEc);
    // Skipped when a path cannot be resolved. std::mismatch compares path elements: if every
    // sample element matches the start of home, then home is the sample or lies inside it. For
    // example, sample /s and home /s/x are refused, while home /sx is not.
    if (!canonicalEc && !sampleCanonical.empty()) {
        const auto sampleEnd =
            std::mismatch(sampleCanonical.begin(), sampleCanonical.end(), homeCanonical.begin(), homeCanonical.end())
                .first;
        if (sampleEnd == sampleCanonical.end())
            throw Error("The program folder " + home + " is inside the sample folder " + sample +
                            ", which every new program folder is copied from. Choose another folder with --home.",
                        home);
    }
    if (!folderExists(sample))
        throw Error("The sample program folder " + sample +
                        " was not found, so the program folder cannot be set up. Set OLPPP_SAMPLE_DIR to the "
                        "folder that holds the sample files.",
                    sample);
    std::error_code ec;
    fs::create_directories(homePath, ec);
    if (ec)
        throw Error("Cannot create the program folder " + home + ": " + ec.message() + ".", home);
    // What an earlier set-up cut short left half written.
    removeStaleTemporaries(home, {"olppp.ini", "olppp.ini.new", "OrgOLPPPCln.db", QuestionBank::kFileName});
    // Files already present are kept, so a rerun only fills what is missing.
    if (const int copied = copyMissingSampleFiles(sample, homePath); copied > 0)
        note("Copied " + std::to_string(copied) + " sample files into " + home + ".");

    const std::string templatePath = (homePath / "OrgOLPPPCln.db").string();
    // A missing template, or one whose contents are not Ready, is created anew.
    if (const auto found =
            fileExists(templatePath) ? PretestDatabase::contentsOf(templatePath) : PretestDatabase::Contents::Empty;
        found != PretestDatabase::Contents::Ready) {
        const bool existed = fileExists(templatePath);
        PretestDatabase::createTemplate(templatePath);
        note("Made the empty pretest database template " + templatePath +
             (!existed ? std::string(".") : ": the one found had no table ClientTable."));
    }

    // The question bank is built from the sample's readable sources.
    const std::string questionBank = (homePath / QuestionBank::kFileName).string();
    // Built only when missing and when the sample holds questions/English.tsv; otherwise no
    // question bank is made here.
    if (!fileExists(questionBank) && fileExists(joinPath(joinPath(sample, "questions"), "English.tsv"))) {
        buildQuestionBank(sample, questionBank);
        note("Built the question bank " + questionBank + ".");
    }

    // The settings file is written last, so an interrupted set-up runs again.
    const std::string tmpIni = (homePath / "olppp.ini.new").string();
    std::error_code rmEc;
    // Removing a temporary left by an interrupted run keeps its half-written values from being
    // read back by writeDefault.
    fs::remove(tmpIni, rmEc);
    Settings settings(tmpIni);
    // SystemDB is always written, unlike the keys set through writeDefault below.
    settings.write("Options", "SystemDB", (homePath / "vornco.mda").string());
    // What the agency's settings file sets stays there, so that a change to it reaches
    // every desk.
    const auto writeDefault = [&settings](const std::string& section, const std::string& key,
                                          const std::string& value) {
        // A key is written only when read finds no value for it.
        if (!settings.read(section, key))
            settings.write(section, key, value);
    };
    writeDefault("Path", "FilePath", home);
    writeDefault("Path", "NetPath", home);
    writeDefault("Path", "SndPath", home);
    writeDefault("Settings", "NumLock", "True");
    writeDefault("Settings", "PrintDOS", "True");
    writeDefault("Settings", "SecretCode", Settings::kDefaultSecretCode);
    // The rename makes olppp.ini appear whole; until it succeeds, the folder still counts as not
    // set up.
    fs::rename(tmpIni, ini, ec);
    if (ec)
        throw Error("Cannot write the settings file " + ini.string() + ": " + ec.message() + ".", ini.string());
    return true;
}

} // namespace olp
