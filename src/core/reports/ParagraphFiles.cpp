/*
 * Reads the plain-text files that hold report prose: one named section of a scale paragraph file,
 * and the invalid-test explanation. Both functions load the file from the program folder, walk its
 * lines with a LineReader and stop at a line that is exactly "END". Each kept line is measured
 * against the room a report line leaves for it. An over-long line throws an Error that carries the
 * file path and the 1-based line number, so the report is never laid out with it. A missing file
 * throws an Error naming its path in the folder.
 */
#include "core/reports/ParagraphFiles.h"

#include "core/Error.h"
#include "core/util/FileIO.h"
#include "core/util/Text.h"

namespace olp {

namespace {

// The lines of a file one after another, counted from 1.
class LineReader
{
public:
    explicit LineReader(std::string_view bytes) : m_lines(splitLines(bytes)) {}
    bool next(std::string_view& line)
    {
        // Once every line has been handed out, `line` is left holding whatever it held before and
        // false is returned; the callers below rely on this.
        if (m_number >= m_lines.size())
            return false;
        line = m_lines[m_number++];
        return true;
    }
    // Read right after next(), this is the 1-based number of the line just returned, because
    // m_number has already moved past it.
    int number() const { return static_cast<int>(m_number); }

private:
    std::vector<std::string> m_lines;
    std::size_t m_number = 0;
};

void checkLineLength(std::string_view line, std::size_t room, const std::string& name, const std::string& path,
                     int lineNumber)
{
    // Only a strictly longer line fails, so a paragraph line of exactly 72 characters is accepted.
    if (line.size() > room)
        throw Error("The report cannot be completed: line " + std::to_string(lineNumber) + " of " + name + " holds " +
                        std::to_string(line.size()) + " characters, more than the " + std::to_string(room) +
                        " a report line has room for. Shorten it and produce the report again.",
                    path + ", line " + std::to_string(lineNumber));
}

} // namespace

std::vector<std::string> readParagraphSection(const std::string& folder, const std::string& name,
                                              const std::string& marker)
{
    std::string path;
    const auto bytes = readFileInFolder(folder, name, &path);
    if (!bytes)
        throw Error("The report cannot be completed: the scale paragraph file " + name +
                        " is missing from the program folder. Copy it back and produce the report again.",
                    joinPath(folder, name));
    LineReader scanner(*bytes);
    std::string_view line;
    // Skips every line up to and including the marker. The match is exact, so a marker line with
    // trailing blanks or different case is not found.
    while (scanner.next(line) && line != marker) {
    }
    // If the file ran out first, `line` still holds the last line read, which is not the marker.
    // That is how this test tells "found" from "missing".
    if (line != marker)
        throw Error("The report cannot be completed: the scale paragraph file " + name + " has no section \"" +
                        printableText(marker) +
                        "\". Each of the six risk range names must open a section that ends with END.",
                    path);
    std::vector<std::string> section;
    while (scanner.next(line)) {
        // The END line itself is not kept. An END directly after the marker gives an empty
        // section.
        if (line == "END")
            return section;
        checkLineLength(line, kParagraphLineRoom, name, path, scanner.number());
        section.emplace_back(line);
    }
    // Reaching the end of the file with no END is an error here, whereas readInvalidTestText
    // accepts it.
    throw Error("The report cannot be completed: the section \"" + printableText(marker) +
                    "\" of the scale paragraph file " + name + " does not end with a line END.",
                path);
}

std::vector<std::string> readInvalidTestText(const std::string& folder)
{
    const std::string name = "OLPINVAL.TXT";
    std::string path;
    const auto bytes = readFileInFolder(folder, name, &path);
    if (!bytes)
        throw Error("The report cannot be completed: the file OLPINVAL.TXT, which explains an invalid test, is "
                    "missing from the program folder. Copy it back and produce the report again.",
                    joinPath(folder, name));
    LineReader scanner(*bytes);
    std::vector<std::string> lines;
    std::string_view line;
    // Lines after END are neither returned nor length-checked. A file without END is returned
    // whole.
    while (scanner.next(line) && line != "END") {
        checkLineLength(line, kInvalidTextLineRoom, name, path, scanner.number());
        lines.emplace_back(line);
    }
    return lines;
}

} // namespace olp
