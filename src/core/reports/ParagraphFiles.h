#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace olp {

// Room on a report line for a paragraph line (written after 8 blanks) and for a line
// of the invalid-test text (after 7).
constexpr std::size_t kParagraphLineRoom = 72;
constexpr std::size_t kInvalidTextLineRoom = 73;

// The lines of one section of the scale paragraph file `name` in `folder`: those
// after the line that is exactly `marker`, up to the next line that is exactly "END".
// Throws olp::Error naming the file when it is missing or has no complete section for
// the marker, and naming the line when a line of the section is longer than a report
// line has room for.
std::vector<std::string> readParagraphSection(const std::string& folder, const std::string& name,
                                              const std::string& marker);

// The lines of OLPINVAL.TXT in `folder` before its line "END" (all of them without
// one). Throws olp::Error when it is missing or a line is too long for the report.
std::vector<std::string> readInvalidTestText(const std::string& folder);

} // namespace olp
