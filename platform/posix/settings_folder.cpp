#include "platform/realtime/settings_folder.h"

#include <cstdlib>

namespace realtime {

std::filesystem::path SettingsFolder() {
  // A relative $XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".config";
  return {};
}

}  // namespace realtime
