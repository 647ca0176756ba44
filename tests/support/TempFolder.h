/*
 * Creates a folder under the system temp directory on construction and removes it with its
 * contents on destruction. path, file, write and read all work on names inside that folder, and
 * copying is deleted so no two objects remove the same folder.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace olp::test {

// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device rd;
        // Two random_device draws make the name; create_directories also succeeds when the folder
        // already exists.
        m_path = std::filesystem::temp_directory_path() / ("olppp-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path m_path;
};

} // namespace olp::test
