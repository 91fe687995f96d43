// While the terminal is raw, the signals that end the program put its mode back first
// and then take their default action, so that a shell never gets a terminal without
// echo: interrupt, quit, termination, hang-up and the crash signals. Ctrl+Z hands the
// terminal back in its own mode while the program is stopped. Once the terminal is
// its own again, the handlers the program had before are back in place.
#include "platform/realtime/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace realtime {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGSEGV,
                                  SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

termios ownMode{};
termios rawMode{};
volatile sig_atomic_t raw = 0;
struct sigaction previousEnding[kSignalCount];
struct sigaction previousSuspend;

void PutOwnModeBack() {
  if (raw) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &ownMode);
    raw = 0;
  }
}

void RestoreAndEnd(int signal) {
  PutOwnModeBack();
  // SA_RESETHAND has brought back the default action and SA_NODEFER lets it act at
  // once: the program ends as the signal says (a crash still dumps its core).
  ::raise(signal);
}

void RestoreWhileStopped(int) {
  const int savedErrno = errno;
  const bool wasRaw = raw;
  PutOwnModeBack();
  ::raise(SIGSTOP);
  // Continued: the read goes on, raw again.
  if (wasRaw) {
    raw = 1;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &rawMode);
  }
  errno = savedErrno;
}

void InstallHandlers() {
  struct sigaction ending{};
  ending.sa_handler = RestoreAndEnd;
  sigemptyset(&ending.sa_mask);
  ending.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kEndingSignals[i], &ending, &previousEnding[i]);

  struct sigaction suspend{};
  suspend.sa_handler = RestoreWhileStopped;
  sigemptyset(&suspend.sa_mask);
  suspend.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &suspend, &previousSuspend);
}

void RemoveHandlers() {
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kEndingSignals[i], &previousEnding[i], nullptr);
  ::sigaction(SIGTSTP, &previousSuspend, nullptr);
}

}  // namespace

bool EnterRawMode() {
  if (raw) return true;
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &ownMode) != 0) return false;
  rawMode = ownMode;
  // One key at a time, no echo. Enter reads as 0Dh as on the PC. Ctrl+C and Ctrl+Z
  // keep their signals.
  rawMode.c_lflag &= tcflag_t(~(ICANON | ECHO));
  rawMode.c_iflag &= tcflag_t(~ICRNL);
  rawMode.c_cc[VMIN] = 1;
  rawMode.c_cc[VTIME] = 0;
  InstallHandlers();
  raw = 1;  // before the switch: a signal in between restores a mode not yet changed
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &rawMode) != 0) {
    raw = 0;
    RemoveHandlers();
    return false;
  }
  return true;
}

void LeaveRawMode() {
  if (!raw) return;
  PutOwnModeBack();
  RemoveHandlers();
}

}  // namespace realtime
