// Standard output and error on Windows: a console takes UTF-16 through WriteConsoleW (its code
// page would garble UTF-8), anything else (a pipe, a file) takes the bytes as they are.
#include "platform/common/standard_streams.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <string>

#include "platform/windows/wide_text.h"

namespace {

// A handle counts as a console only when it is valid and GetConsoleMode succeeds on it. Pipes and
// files fail that call.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

void WriteText(DWORD stream, const char* text, size_t length) {
  const HANDLE output = GetStdHandle(stream);
  // Empty text writes nothing. A missing or invalid handle drops the text silently.
  if (output == nullptr || output == INVALID_HANDLE_VALUE || length == 0) return;
  if (IsConsole(output)) {
    const std::wstring wide = Widened(text, length);
    DWORD written = 0;
    WriteConsoleW(output, wide.data(), DWORD(wide.size()), &written, nullptr);
    return;
  }
  // WriteFile may write fewer bytes than asked, so the rest is written again. An error or zero
  // progress ends the loop.
  while (length > 0) {
    DWORD written = 0;
    if (!WriteFile(output, text, DWORD(length), &written, nullptr) || written == 0) return;
    text += written;
    length -= written;
  }
}

}  // namespace

void OpenClosedStandardStreams() {
  // Descriptors 0 to 2 that have no system handle are pointed at NUL. Later reads then see end of
  // input, and writes vanish.
  for (int fd = 0; fd <= 2; ++fd) {
    if (_get_osfhandle(fd) >= 0) continue;
    const int null = _open("NUL", _O_RDWR | _O_BINARY);
    // If _open returned fd itself, the descriptor is already in place and stays open.
    if (null >= 0 && null != fd) {
      _dup2(null, fd);
      _close(null);
    }
  }
}

void WriteToStandardOutput(const char* text, size_t length) { WriteText(STD_OUTPUT_HANDLE, text, length); }

void WriteToStandardError(const char* text, size_t length) { WriteText(STD_ERROR_HANDLE, text, length); }

bool ClearTerminalScreen() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!IsConsole(output) || !GetConsoleScreenBufferInfo(output, &screen)) return false;
  // Every cell of the buffer, not just the visible window: 120 by 9001 gives 1,080,120 cells.
  const DWORD cells = DWORD(screen.dwSize.X) * DWORD(screen.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(output, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(output, screen.wAttributes, cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(output, COORD{0, 0});
  return true;
}
