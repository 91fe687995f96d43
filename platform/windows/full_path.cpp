/*
 * Completes a name through GetFullPathNameW, and prefixes long results so Windows calls accept
 * them.
 */
#include "platform/windows/full_path.h"

#include <windows.h>

std::wstring FullPathOf(const std::wstring& name) {
  if (name.empty()) return name;
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(name.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (length == 0) return name;
    // A length below the buffer size is the count written, without the terminator. Otherwise it is
    // the size needed, so the buffer grows and the call is retried.
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

std::wstring CallablePath(const std::wstring& full) {
  if (full.size() < MAX_PATH || full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}
