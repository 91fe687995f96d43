#include "platform/realtime/key_to_close.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/pc.h"
#include "platform/realtime/terminal_mode.h"

namespace realtime {

void WaitForKeyToClose() {
  if (!::isatty(STDIN_FILENO)) return;
  ConsoleWrite("Press any key to close.");
  EnterRawMode();  // one key, not a line; the terminal is often raw already
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  char keys[16];
  while (::read(STDIN_FILENO, keys, sizeof keys) < 0 && errno == EINTR) {
  }
  // What is left of a key's escape sequence must not reach the shell.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  ConsoleWrite("\n");
}

}  // namespace realtime
