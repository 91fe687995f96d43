#include "platform/realtime/settings_folder.h"

#include <cstdlib>

namespace realtime {

std::filesystem::path SettingsFolder() {
  // The roaming application data folder, read as UTF-16 so that any name survives.
  const wchar_t* appData = _wgetenv(L"APPDATA");
  if (appData == nullptr || appData[0] == L'\0') return {};
  return std::filesystem::path(appData);
}

}  // namespace realtime
