#include "platform/common/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A closed standard output (a pipe whose reader has gone) must not end the run: the
// write fails instead, and its text is dropped. Set before main, in every program.
[[maybe_unused]] const bool pipeSignalIgnored = [] { return ::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();

}  // namespace

void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number: this one, once those below are open.
    const int null = ::open("/dev/null", O_RDWR | O_NOCTTY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

namespace {

void WriteWhole(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= size_t(n);
  }
}

}  // namespace

void WriteToStandardOutput(const char* text, size_t length) { WriteWhole(STDOUT_FILENO, text, length); }

void WriteToStandardError(const char* text, size_t length) { WriteWhole(STDERR_FILENO, text, length); }

bool ClearTerminalScreen() {
  if (!::isatty(STDOUT_FILENO)) return false;
  static constexpr char kClearScreen[] = "\x1b[H\x1b[2J";
  WriteToStandardOutput(kClearScreen, sizeof kClearScreen - 1);
  return true;
}
