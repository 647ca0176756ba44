/*
 * Turns the question bank and the instruction texts into the recordings each language needs, and
 * writes those that are missing as .wav files. recordingTexts walks an ItemCursor and collects
 * file name and text pairs, with addText making sure each name keeps one text.
 * makeMissingRecordings first plans every language and counts the missing files, so progress has a
 * total before anything is written. It then links or copies an existing file with the same text,
 * or has the synthesizer speak it into a ".part" file that publish renames into place.
 * EspeakSynthesizer runs the program it finds on PATH with posix_spawn, passing the text through a
 * temporary file and catching standard error.
 */
#include "core/testdef/Recordings.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Error.h"
#include "core/testdef/QuestionBank.h"
#include "core/testdef/TestDefinition.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"
#include "core/util/WavFile.h"

// Declared so that posix_spawn can hand this process's environment to the child.
extern char** environ;

namespace olp {

namespace fs = std::filesystem;

namespace {

// Keeps `texts` in the order names are first met, with `byName` mapping each file name to its
// index. A repeat with the same text changes nothing, and a repeat with a different text throws,
// naming the language and the file.
void addText(std::vector<RecordingText>& texts, std::map<std::string, std::size_t>& byName, const std::string& language,
             const std::string& fileName, const std::string& text)
{
    // Inserts only for a new name, and the stored index is the slot the push_back below fills,
    // e.g. size 5 means the entry lands at index 5.
    const auto [it, added] = byName.emplace(fileName, texts.size());
    if (added) {
        texts.push_back({fileName, text});
        return;
    }
    if (texts[it->second].text != text)
        throw Error("The question bank table \"" + language + "\" gives the recording " + fileName +
                        " two different texts (\"" + texts[it->second].text + "\" and \"" + text +
                        "\"). Give each text its own audio name.",
                    language + ", " + fileName);
}

// Returns empty when the file cannot be read, for example when the child wrote no error output, so
// the message simply leaves out the complaint.
std::string firstLine(const std::string& path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return {};
    return trimmed(bytes->substr(0, bytes->find('\n')));
}

// Runs a program with the given arguments, no shell; its standard error goes to
// `errorPath`. Returns the exit status, or -1 when it could not be started.
int runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& errorPath)
{
    // argv[0] is the program path, then the arguments, ending with the null entry posix_spawn
    // needs; the casts are needed because the interface takes char*, and the strings outlive the
    // spawn.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and output go to /dev/null, so the child neither waits for input nor prints
    // into this program's output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // A file of our own, never one a link planted under its name points to.
    ::unlink(errorPath.c_str());
    // O_EXCL makes this open fail if anything already holds the name, which is why the unlink
    // comes first.
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    // Nothing else of this program's reaches the synthesizer.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    // rc is an error number returned directly, not errno; the file actions are destroyed whether
    // or not the child started.
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    // Retries when a signal interrupts the wait, so the child's status is not lost.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child ended by a signal reports -1, the same as one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The error_code overload, so a missing file or a failed removal throws nothing.
void removeQuietly(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

// Puts a finished file under its name; the rename makes it appear whole or not at all.
void publish(const std::string& from, const std::string& to)
{
    std::error_code ec;
    // On failure the .part file is removed, so no stray partial file stays beside the recording.
    fs::rename(from, to, ec);
    if (ec) {
        removeQuietly(from);
        throw Error("The recording " + to + " cannot be written: " + ec.message() + ".", to);
    }
}

} // namespace

// Splits on '\n' and trims each line, then strips the marks, drops empty lines and ends each line
// with punctuation. The loop runs while start <= size, so the last line, which has no break after
// it, is still read. For example, "Section 1\n\nText" gives "Section 1.\nText.".
std::string spokenText(const std::string& text)
{
    std::string spoken;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        // After an erase the search restarts at the same offset, because the following bytes have
        // shifted into it.
        for (const std::string mark : {"\xC2\xAB", "\xC2\xBB", "\""}) // «, », "
            for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at))
                line.erase(at, mark.size());
        if (line.empty())
            continue;
        // back() is reached only for a non-empty line; a line already ending in one of these marks
        // gets no period.
        if (std::string(".!?:;,").find(line.back()) == std::string::npos)
            line += '.';
        if (!spoken.empty())
            spoken += '\n';
        spoken += line;
    }
    return spoken;
}

std::vector<RecordingText> recordingTexts(ItemCursor& cursor)
{
    const std::string& language = cursor.language();
    std::vector<RecordingText> texts;
    std::map<std::string, std::size_t> byName;
    // Instruction files come first, Inst0.wav to Inst4.wav, so their names win the first-met
    // order.
    const Instructions instructions = BuildInstructions(language);
    for (int t = 0; t < 5; ++t)
        addText(texts, byName, language, "Inst" + std::to_string(t) + ".wav", spokenText(instructions.text[t]));

    const int position = cursor.position();
    for (cursor.moveFirst(); !cursor.atEnd(); cursor.moveNext()) {
        const QuestionItem& item = cursor.current();
        // A blank audio name means the item has no question recording. A choice needs both a text
        // and an audio name.
        if (!trimmed(item.QuestionAudio).empty())
            addText(texts, byName, language, trimmed(item.QuestionAudio) + ".wav", trimmed(item.TestQuestion));
        for (int n = 1; n <= 5; ++n) {
            const std::string answer = trimmed(item.answer(n));
            const std::string audio = trimmed(item.choiceAudio[n - 1]);
            if (!answer.empty() && !audio.empty())
                addText(texts, byName, language, audio + ".wav", answer);
        }
    }
    // Restores the saved position by stepping from the first row. A saved -1 comes back as row 0,
    // not -1, and a saved end comes back as the end.
    cursor.moveFirst();
    while (cursor.position() < position && !cursor.atEnd())
        cursor.moveNext();
    return texts;
}

// Empty PATH entries are skipped, and an unset or empty PATH falls back to the default folders;
// the first executable candidate wins.
std::string EspeakSynthesizer::locate()
{
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty())
            continue;
        const std::string candidate = joinPath(folder, "espeak-ng");
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Writes the text to wavPath + ".txt", runs the program and keeps the first line of its error
// output. Both temporary files are removed in every case. A non-zero status also removes the wav
// and throws with the status and that line.
void EspeakSynthesizer::speak(const std::string& voice, const std::string& text, const std::string& wavPath)
{
    // The text goes through a file: as an argument, a text that begins with "-" would
    // be taken for an option.
    const std::string textPath = wavPath + ".txt";
    const std::string errorPath = wavPath + ".err";
    removeQuietly(textPath);
    {
        const int fd = ::open(textPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Uses a single write, so a short write counts as failure, as does a failing close.
        const bool written =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::close(fd) == 0;
        if (!written) {
            if (fd >= 0)
                ::close(fd);
            removeQuietly(textPath);
            throw Error("Cannot write " + textPath + " for espeak-ng.", textPath);
        }
    }
    const int status = runProgram(m_program, {"-v", voice, "-w", wavPath, "-f", textPath}, errorPath);
    const std::string complaint = firstLine(errorPath);
    removeQuietly(textPath);
    removeQuietly(errorPath);
    if (status != 0) {
        removeQuietly(wavPath);
        throw Error("espeak-ng could not make the recording " + wavPath +
                        (status < 0 ? std::string(": it did not run") : ": exit status " + std::to_string(status)) +
                        (complaint.empty() ? std::string() : " (" + complaint + ")") + ".",
                    wavPath);
    }
}

// Any name other than Spanish, in any case, gets the English voice.
std::string voiceOfLanguage(const std::string& language)
{
    return toUpper(language) == "SPANISH" ? "es-419" : "en-us";
}

RecordingSummary makeMissingRecordings(const std::string& bankPath, const std::string& sndPath,
                                       SpeechSynthesizer& synthesizer, const RecordingProgress& progress)
{
    struct Plan
    {
        std::string language;
        std::string folder;
        std::vector<RecordingText> texts;
    };
    std::vector<Plan> plans;
    RecordingSummary summary;
    int total = 0;
    // Each cursor is destroyed at the end of its iteration, so only one is open at a time. Files
    // already present count toward `present`, and only missing ones count toward `total`.
    for (const auto& language : languageList(bankPath)) {
        ItemCursor cursor(bankPath, language);
        Plan plan{language, soundFolder(sndPath, language), recordingTexts(cursor)};
        for (const auto& t : plan.texts) {
            if (fileExists(joinPath(plan.folder, t.fileName)))
                ++summary.present;
            else
                ++total;
        }
        plans.push_back(std::move(plan));
    }

    int done = 0;
    if (progress)
        progress(done, total);
    for (const auto& plan : plans) {
        std::error_code ec;
        fs::create_directories(plan.folder, ec);
        if (ec)
            throw Error("Cannot create the sound folder " + plan.folder + ": " + ec.message() + ".", plan.folder);
        const std::string voice = voiceOfLanguage(plan.language);
        // The file that already reads a text, present or just made.
        std::map<std::string, std::string> fileOfText;
        for (const auto& t : plan.texts) {
            const std::string path = joinPath(plan.folder, t.fileName);
            if (fileExists(path))
                fileOfText.emplace(t.text, path);
        }
        for (const auto& t : plan.texts) {
            const std::string path = joinPath(plan.folder, t.fileName);
            if (fileExists(path))
                continue;
            // Writing under ".part" and renaming keeps the final name absent until the file is
            // whole. A stale part is removed first, because create_hard_link fails on an existing
            // target.
            const std::string part = path + ".part";
            removeQuietly(part);
            const auto same = fileOfText.find(t.text);
            if (same != fileOfText.end()) {
                // The error_code overloads clear `ec` on success, so the check after the copy sees
                // only this file's outcome.
                fs::create_hard_link(same->second, part, ec);
                if (ec) // a folder that cannot link gets a copy
                    fs::copy_file(same->second, part, fs::copy_options::overwrite_existing, ec);
                if (ec)
                    throw Error("The recording " + path + " cannot be written: " + ec.message() + ".", path);
                ++summary.shared;
            } else {
                synthesizer.speak(voice, t.text, part);
                // A non-empty problem means the new file is unusable; it is removed before
                // throwing.
                const std::string problem = wavProblem(part);
                if (!problem.empty()) {
                    removeQuietly(part);
                    throw Error("The recording " + path + " that was just made cannot be played: " + problem + ".",
                                path);
                }
                // Later files with the same text link to this final name, which exists by then
                // because publish runs before the next text.
                fileOfText.emplace(t.text, path);
                ++summary.made;
            }
            publish(part, path);
            // `done` counts linked and spoken files alike: with 3 missing, progress sees (0,3),
            // (1,3), (2,3), (3,3).
            ++done;
            if (progress)
                progress(done, total);
        }
    }
    return summary;
}

} // namespace olp
