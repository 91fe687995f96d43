// Windows' handles as the capture holds them, closed when they go out of scope, and
// the words for a failed call.
#pragma once

#include <windows.h>

#include <string>

struct OwnedHandle {
  HANDLE handle = INVALID_HANDLE_VALUE;

  OwnedHandle() = default;
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Close(); }
  void Close() {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
};

// FormatMessage's text for `error`, without its closing full stop.
std::string SystemMessage(DWORD error);

// The words a POSIX system gives for the same failure (strerror's), where there are
// such words; else the system's own message.
std::string ReasonOf(DWORD error);
