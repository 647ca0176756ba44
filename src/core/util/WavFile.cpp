/*
 * Checks a file for the WAV layout a player needs and returns the first problem as words, or an
 * empty string when there is none. After the 12-byte RIFF/WAVE header it walks the chunks by their
 * size fields and tracks whether a format chunk has been accepted. The first data chunk ends the
 * walk.
 */
#include "core/util/WavFile.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace olp {

namespace {

// Chunk sizes and format fields are stored little-endian.
std::uint32_t le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace

std::string wavProblem(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return "it cannot be opened";
    // The file is opened at its end, so tellg gives the size that every chunk header and the data
    // chunk are held within.
    const auto fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);

    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()))
        return "it is too short to be a WAV file";
    if (std::string(riff.begin(), riff.begin() + 4) != "RIFF" || std::string(riff.begin() + 8, riff.end()) != "WAVE")
        return "it is not a WAV file";

    bool haveFormat = false;
    std::uint64_t offset = 12;
    while (offset + 8 <= fileSize) {
        std::array<unsigned char, 8> header{};
        in.seekg(static_cast<std::streamoff>(offset));
        if (!in.read(reinterpret_cast<char*>(header.data()), header.size()))
            break;
        const std::string id(header.begin(), header.begin() + 4);
        // Widened to 64 bits so that offset + 8 + size cannot wrap.
        const std::uint64_t size = le32(header.data() + 4);
        const std::uint64_t body = offset + 8;
        if (id == "fmt ") {
            std::array<unsigned char, 16> fmt{};
            // Only the first 16 bytes are read: format at offset 0, channels at 2, sample rate at
            // 4 and bits per sample at 14.
            if (size < fmt.size() || !in.read(reinterpret_cast<char*>(fmt.data()), fmt.size()))
                return "its format chunk is too short";
            const std::uint16_t format = le16(fmt.data());
            const std::uint16_t channels = le16(fmt.data() + 2);
            const std::uint32_t rate = le32(fmt.data() + 4);
            const std::uint16_t bits = le16(fmt.data() + 14);
            // 1 PCM, 3 float, 0xFFFE extensible (PCM or float inside).
            if (format != 1 && format != 3 && format != 0xFFFE)
                return "its samples are compressed (format " + std::to_string(format) + "); only PCM can be played";
            if (channels == 0 || rate == 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return "its format chunk describes no playable sound";
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return "its sound data comes before its format chunk";
            if (body + size > fileSize)
                return "it is cut short (the sound data runs past the end of the file)";
            return {};
        }
        // A chunk of size 5 at offset 12 sends the walk to 12 + 8 + 5 + 1 = 26. Chunks other than
        // fmt and data are passed over this way.
        offset = body + size + (size & 1); // chunks are padded to an even length
    }
    return haveFormat ? "it holds no sound data" : "it has no format chunk";
}

} // namespace olp
