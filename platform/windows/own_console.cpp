// A console of the program's own on Windows: the one Explorer opens for it, attached to
// no other program (cmd, PowerShell and Windows Terminal each count among a console's
// programs). Wine in a terminal counts the program alone too, and so asks as well.
#include "platform/common/own_console.h"

#include <windows.h>

#include <cstdint>

#include "platform/common/standard_streams.h"
#include "platform/windows/console_input.h"

bool ConsoleClosesWithProgram() {
  DWORD programs[2];
  return GetConsoleProcessList(programs, 2) == 1;
}

void KeepConsoleForAKey() {
  if (!ConsoleClosesWithProgram() || !console_input::IsConsole()) return;
  static constexpr char kQuestion[] = "Press any key to close.";
  WriteToStandardOutput(kQuestion, sizeof kQuestion - 1);
  console_input::DropTypedKeys();  // keys typed before the question do not answer it
  uint8_t character = 0, scanCode = 0;
  console_input::ReadKey(&character, &scanCode);
  WriteToStandardOutput("\n", 1);
}
