// ConsoleReadKey on the Windows console: one key a read, as the keyboard services of
// DOS deliver it. The console reports each key with the PC's own scan code; a key
// without a character (arrows, function keys, the editing keys) reads as 0 and its
// scan code answers the next read. From a pipe or a file every byte is a key of its own.
#include <cstdint>
#include <optional>

#include "platform/pc.h"
#include "platform/realtime/terminal_mode.h"
#include "platform/windows/console_input.h"

namespace {

// The answer of the next read, already known: a scan code after its 0.
std::optional<uint8_t> pendingRead;
bool inputEnded = false;

}  // namespace

uint8_t ConsoleReadKey() {
  if (pendingRead) {
    const uint8_t answer = *pendingRead;
    pendingRead.reset();
    return answer;
  }
  if (inputEnded) return 0;
  uint8_t character = 0, scanCode = 0;
  // The console stays raw from the first read to the end of the program: keys typed
  // between two questions wait unechoed for the next read.
  const bool read =
      realtime::EnterRawMode() ? console_input::ReadKey(&character, &scanCode) : console_input::ReadByte(&character);
  if (!read) {
    inputEnded = true;  // and stays so: every read from now on is 0
    return 0;
  }
  if (character == 0) pendingRead = scanCode;
  return character;
}
