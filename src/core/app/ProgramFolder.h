#pragma once

#include <string>
#include <vector>

namespace olp {

// The program folder ("home"): --home, else OLPPP_HOME, else ~/.local/share/olppp.
std::string resolveHome(const std::string& homeOption);

// The sample program folder that a new installation starts from: OLPPP_SAMPLE_DIR
// when set, else the one installed beside the binaries, else the source tree's.
std::string sampleFolder();

// Fills an empty or new program folder from the sample folder and writes an
// olppp.ini whose paths point inside it. Does nothing when olppp.ini exists.
// Returns true when it initialised the folder. Every file appears whole or not at all,
// and olppp.ini last, so a set-up cut short runs again and finishes the folder. What it
// did is added to `notes`. Throws olp::Error on failure.
bool initialiseProgramFolder(const std::string& home, const std::string& sample,
                             std::vector<std::string>* notes = nullptr);

} // namespace olp
