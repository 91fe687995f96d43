// Where the user's programs keep their settings, as the system says: on Linux
// $XDG_CONFIG_HOME, else ~/.config; on Windows %APPDATA%.
#pragma once

#include <filesystem>

namespace realtime {

// The folder, or an empty path when the system names none.
std::filesystem::path SettingsFolder();

}  // namespace realtime
