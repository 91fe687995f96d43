// While the terminal is raw, every signal whose default action ends the program puts
// the terminal's mode back first and then takes that action, so that a shell never
// gets a terminal without echo: interrupt, quit, termination, hang-up, the user and
// timer signals, the limits, the crash signals and the real-time signals. A signal
// that was ignored when the program started stays ignored (nohup). SIGPIPE is ignored
// by the console: a closed output drops text and ends nothing. Ctrl+Z hands the
// terminal back in its own mode while the program is stopped. Once the terminal is its
// own again, the handlers the program had before are back in place.
#include "platform/realtime/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace realtime {

namespace {

constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,   SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGIO, SIGPWR,    SIGSYS};
constexpr int kNamedCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
// The named signals, then the real-time ones (their number is known only at run time).
constexpr int kMostSignals = 65;

termios ownMode{};
termios rawMode{};
volatile sig_atomic_t raw = 0;
struct sigaction previousEnding[kMostSignals];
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

int EndingSignal(int index) {
  return index < kNamedCount ? kEndingSignals[index] : SIGRTMIN + (index - kNamedCount);
}

int EndingSignalCount() {
  const int count = kNamedCount + (SIGRTMAX - SIGRTMIN + 1);
  return count < kMostSignals ? count : kMostSignals;
}

void InstallHandlers() {
  struct sigaction ending{};
  ending.sa_handler = RestoreAndEnd;
  sigemptyset(&ending.sa_mask);
  ending.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int i = 0; i < EndingSignalCount(); ++i) {
    struct sigaction& previous = previousEnding[i];
    if (::sigaction(EndingSignal(i), nullptr, &previous) != 0) continue;
    // An ignored signal ends nothing: it stays ignored.
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(EndingSignal(i), &ending, nullptr);
  }

  struct sigaction suspend{};
  suspend.sa_handler = RestoreWhileStopped;
  sigemptyset(&suspend.sa_mask);
  suspend.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &suspend, &previousSuspend);
}

void RemoveHandlers() {
  for (int i = 0; i < EndingSignalCount(); ++i) ::sigaction(EndingSignal(i), &previousEnding[i], nullptr);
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
