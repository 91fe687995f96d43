#include "platform/realtime/key_to_close.h"

#include <cstdint>

#include "platform/pc.h"
#include "platform/realtime/terminal_mode.h"
#include "platform/windows/console_input.h"

namespace realtime {

void WaitForKeyToClose() {
  if (!console_input::IsConsole()) return;
  ConsoleWrite("Press any key to close.");
  EnterRawMode();
  console_input::DropTypedKeys();  // keys typed before the question do not answer it
  uint8_t character = 0, scanCode = 0;
  console_input::ReadKey(&character, &scanCode);
  ConsoleWrite("\n");
}

}  // namespace realtime
