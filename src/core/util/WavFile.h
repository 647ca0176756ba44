#pragma once

#include <string>

namespace olp {

// Why a file cannot be played as a .wav recording (not RIFF/WAVE, no "fmt " or "data"
// chunk, a sample format other than PCM or float, a data chunk that runs past the end
// of the file); empty when it can. Reads only the chunk headers, so it is cheap enough
// to check every recording of a test before it starts.
std::string wavProblem(const std::string& path);

} // namespace olp
