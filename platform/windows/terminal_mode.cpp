// The Windows console on standard input without line input and echo, from the first
// key read on; its own mode put back on every way out. Ctrl+C, Ctrl+Break and closing
// the console window put it back too, and then end the run with the status Windows' own
// handler gives (STATUS_CONTROL_C_EXIT), the counterpart of a signal's default action.
#include "platform/realtime/terminal_mode.h"

#include <windows.h>

#include <atomic>

namespace realtime {

namespace {

DWORD ownMode = 0;
std::atomic<bool> raw = false;

void PutOwnModeBack() {
  if (raw.exchange(false)) SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), ownMode);
}

// Runs on a thread Windows starts for the event.
BOOL WINAPI RestoreAndEnd(DWORD) {
  PutOwnModeBack();
  ExitProcess(CONTROL_C_EXIT);
}

}  // namespace

bool EnterRawMode() {
  if (raw) return true;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!GetConsoleMode(input, &ownMode)) return false;
  // One key at a time, no echo; Ctrl+C stays an event, not a key.
  const DWORD rawMode = (ownMode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT;
  SetConsoleCtrlHandler(RestoreAndEnd, TRUE);
  raw = true;  // before the switch: an event in between restores a mode not yet changed
  if (!SetConsoleMode(input, rawMode)) {
    raw = false;
    SetConsoleCtrlHandler(RestoreAndEnd, FALSE);
    return false;
  }
  return true;
}

void LeaveRawMode() {
  if (!raw) return;
  PutOwnModeBack();
  SetConsoleCtrlHandler(RestoreAndEnd, FALSE);
}

}  // namespace realtime
