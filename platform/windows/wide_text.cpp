/*
 * Converts between the program's UTF-8 and Windows' UTF-16 in two passes. The first pass measures
 * the needed length, the second converts into a buffer of that size.
 */
#include "platform/windows/wide_text.h"

#include <windows.h>

std::wstring Widened(const char* utf8, size_t length) {
  if (length == 0) return std::wstring();
  const int count = MultiByteToWideChar(CP_UTF8, 0, utf8, int(length), nullptr, 0);
  // A failed measurement returns 0, which gives an empty string rather than a negative size.
  std::wstring wide(size_t(count > 0 ? count : 0), L'\0');
  if (count > 0) MultiByteToWideChar(CP_UTF8, 0, utf8, int(length), wide.data(), count);
  return wide;
}

std::wstring Widened(const std::string& utf8) { return Widened(utf8.data(), utf8.size()); }

std::string Narrowed(const std::wstring& utf16) {
  if (utf16.empty()) return std::string();
  const int count = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(size_t(count > 0 ? count : 0), '\0');
  if (count > 0) {
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), narrow.data(), count, nullptr, nullptr);
  }
  return narrow;
}
