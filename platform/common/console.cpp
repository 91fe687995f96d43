// The text console's output: the terminal, or whatever standard output is.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/common/machine.h"
#include "platform/pc.h"

namespace {

bool atLineStart = true;
void (*consoleCopy)(const char*, size_t) = nullptr;

void WriteAll(const char* text, size_t length) {
  if (consoleCopy != nullptr) consoleCopy(text, length);
  while (length > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to write to: the text is lost, the run goes on
    text += n;
    length -= size_t(n);
  }
}

}  // namespace

void ConsoleWrite(const char* text) {
  const size_t length = std::strlen(text);
  if (length == 0) return;
  WriteAll(text, length);
  atLineStart = text[length - 1] == '\n';
}

void ConsoleWriteLine(const char* text) {
  ConsoleWrite(text);
  WriteAll("\n", 1);
  atLineStart = true;
}

void SetConsoleCopy(void (*copy)(const char*, size_t)) { consoleCopy = copy; }

void ConsoleClearForTextMode() {
  if (::isatty(STDOUT_FILENO)) {
    static constexpr char kClearScreen[] = "\x1b[H\x1b[2J";
    WriteAll(kClearScreen, sizeof kClearScreen - 1);
  } else if (!atLineStart) {
    // No escape codes into pipes and files: only keep what follows on its own line.
    WriteAll("\n", 1);
  }
  atLineStart = true;
}
