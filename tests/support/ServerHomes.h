#pragma once

// Program folders whose pretest database is on the test server.

#include <filesystem>
#include <string>

#include "core/app/Settings.h"
#include "core/store/ServerSettings.h"

namespace olp::test {

// A program folder with its folders set and [Server] naming `server`.
inline void makeServerHome(const std::string& home, const ServerSettings& server)
{
    std::filesystem::create_directories(home);
    Settings settings(home + "/olppp.ini");
    for (const char* key : {"FilePath", "NetPath", "SndPath"})
        settings.write("Path", key, home);
    server.write(settings);
}

} // namespace olp::test
