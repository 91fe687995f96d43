// ConsoleReadKey on the terminal: one key a read, raw, as the keyboard services of DOS
// deliver it. A key without a character (arrows, function keys, the editing keys)
// comes from a terminal as an escape sequence; it reads as 0 and its scan code answers
// the next read. From a pipe or a file every byte is a key of its own.
#include "platform/realtime/console_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/pc.h"
#include "platform/realtime/terminal_mode.h"

namespace realtime {

namespace {

constexpr uint8_t kEscape = 0x1B;
// Bytes of one sequence arrive together; an Escape with nothing behind it for this
// long was the Escape key itself.
constexpr int kSequenceGapMilliseconds = 50;
constexpr size_t kLongestSequence = 16;

constexpr int kEndOfInput = -1;
constexpr int kNothingYet = -2;

// The answer of the next read, already known: a scan code after its 0, a byte that came
// behind an Escape. Only ever one; it allocates nothing, so it is there however little
// memory the program starts with.
std::optional<uint8_t> pendingRead;
bool inputEnded = false;

// One byte of standard input; kEndOfInput at its end or on an error. With a time
// limit, kNothingYet when no byte came within it.
int ReadByte(int timeLimitMilliseconds) {
  if (timeLimitMilliseconds >= 0) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&input, 1, timeLimitMilliseconds)) < 0 && errno == EINTR) {
    }
    if (ready == 0) return kNothingYet;
  }
  uint8_t byte = 0;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return kEndOfInput;
  }
}

// The rest of a sequence after Escape and its introducer: parameters up to the final
// byte. Empty when the sequence was cut short or runs on too long.
std::string ReadSequence(char introducer) {
  std::string sequence(1, introducer);
  for (;;) {
    const int byte = ReadByte(kSequenceGapMilliseconds);
    if (byte < 0 || sequence.size() == kLongestSequence) return {};
    sequence += char(byte);
    // The Linux console's F1 to F5 are "[[A" to "[[E": that second '[' is not final.
    const bool linuxFunctionKey = sequence == "[[";
    if (byte >= 0x40 && byte <= 0x7E && !linuxFunctionKey) return sequence;
  }
}

// One key from the terminal; kEndOfInput at the end of input.
int ReadTerminalKey() {
  for (;;) {
    const int byte = ReadByte(-1);
    if (byte != kEscape) return byte;
    const int next = ReadByte(kSequenceGapMilliseconds);
    if (next == kNothingYet || next == kEndOfInput) return kEscape;
    if (next != '[' && next != 'O') {
      // Escape, then another key soon after.
      pendingRead = uint8_t(next);
      return kEscape;
    }
    const uint8_t scanCode = ScanCodeOfSequence(ReadSequence(char(next)));
    if (scanCode != 0) {
      pendingRead = scanCode;
      return 0;
    }
    // A sequence of no key of the PC keyboard (a mouse or focus report): not a key.
  }
}

uint8_t ScanCodeOfTildeKey(int number) {
  switch (number) {
    case 1:
    case 7: return 0x47;  // Home
    case 2: return 0x52;  // Insert
    case 3: return 0x53;  // Delete
    case 4:
    case 8: return 0x4F;  // End
    case 5: return 0x49;  // Page Up
    case 6: return 0x51;  // Page Down
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return uint8_t(0x3B + number - 11);  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return uint8_t(0x40 + number - 17);  // F6-F10
    case 23: return 0x85;                         // F11
    case 24: return 0x86;                         // F12
    default: return 0;
  }
}

uint8_t ScanCodeOfFinalLetter(char final) {
  switch (final) {
    case 'A': return 0x48;  // up
    case 'B': return 0x50;  // down
    case 'C': return 0x4D;  // right
    case 'D': return 0x4B;  // left
    case 'E': return 0x4C;  // keypad 5
    case 'H': return 0x47;  // Home
    case 'F': return 0x4F;  // End
    case 'P': return 0x3B;  // F1
    case 'Q': return 0x3C;  // F2
    case 'R': return 0x3D;  // F3
    case 'S': return 0x3E;  // F4
    case 'Z': return 0x0F;  // Shift+Tab
    default: return 0;
  }
}

}  // namespace

uint8_t ScanCodeOfSequence(std::string_view sequence) {
  if (sequence.size() < 2 || (sequence[0] != '[' && sequence[0] != 'O')) return 0;
  const char final = sequence.back();
  if (sequence.size() == 3 && sequence[1] == '[') {
    return final >= 'A' && final <= 'E' ? uint8_t(0x3B + (final - 'A')) : 0;  // Linux F1-F5
  }
  // Parameters: digits and ';'. Only the first number counts, the modifier after it not.
  const std::string_view parameters = sequence.substr(1, sequence.size() - 2);
  int number = 0;
  bool hasNumber = false;
  for (const char c : parameters) {
    if (c == ';') break;
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
    hasNumber = true;
    if (number > 999) return 0;
  }
  if (final == '~') return sequence[0] == '[' && hasNumber ? ScanCodeOfTildeKey(number) : 0;
  return ScanCodeOfFinalLetter(final);
}

}  // namespace realtime

uint8_t ConsoleReadKey() {
  using namespace realtime;
  if (pendingRead) {
    const uint8_t answer = *pendingRead;
    pendingRead.reset();
    return answer;
  }
  if (inputEnded) return 0;
  int key;
  // The terminal stays raw from the first read to the end of the program: keys typed
  // between two questions wait unechoed for the next read.
  if (EnterRawMode()) {
    key = ReadTerminalKey();
  } else {
    key = ReadByte(-1);
  }
  if (key == kEndOfInput) {
    inputEnded = true;  // and stays so: every read from now on is 0
    return 0;
  }
  return uint8_t(key);
}
