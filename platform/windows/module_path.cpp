#include "platform/windows/module_path.h"

#include <windows.h>

#include <string>

std::filesystem::path ModulePath() {
  // Long paths are allowed: grow the buffer until the whole name fits.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (length == 0) return std::filesystem::path();
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name);
    }
    name.resize(name.size() * 2);
  }
}
