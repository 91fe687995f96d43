// While the terminal is raw, every signal whose default action ends the program puts
// the terminal's mode back first and then takes that action, so that a shell never
// gets a terminal without echo: interrupt, quit, termination, hang-up, the user and
// timer signals, the limits, the crash signals and the real-time signals. A signal
// that was ignored when the program started stays ignored (nohup). SIGPIPE is ignored
// by the console: a closed output drops text and ends nothing. Once the terminal is
// its own again, the handlers the program had before are back in place.
//
// Job control as careful terminal programs do it: Ctrl+Z hands the terminal back in
// its own mode and stops with the default action, and every continue, after Ctrl+Z
// or after an outside SIGSTOP, makes the terminal raw again. The mode is only ever
// changed while the program is in the terminal's foreground group, with SIGTTOU
// blocked, so that a shell that has already taken the terminal back keeps it as it is
// and the handler is never stopped halfway through.
#include "platform/realtime/terminal_mode.h"

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace realtime {

namespace {

// clang-format off
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,   SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGIO, SIGPWR,    SIGSYS};
// clang-format on
constexpr int kNamedCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
// The named signals, then the real-time ones (their number is known only at run time).
constexpr int kMostSignals = 65;

termios ownMode{};
termios rawMode{};
volatile sig_atomic_t raw = 0;
struct sigaction previousEnding[kMostSignals];
struct sigaction previousSuspend;

struct sigaction previousContinue;

// Sets the terminal's mode if the program is in its foreground group. `when` is
// TCSAFLUSH at the end, so that keys typed meanwhile do not reach the shell.
void SetModeInForeground(const termios& mode, int when) {
  sigset_t ttou;
  sigset_t previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::pthread_sigmask(SIG_BLOCK, &ttou, &previous);
  if (::tcgetpgrp(STDIN_FILENO) == ::getpgrp()) ::tcsetattr(STDIN_FILENO, when, &mode);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void PutOwnModeBack() {
  if (raw) {
    SetModeInForeground(ownMode, TCSAFLUSH);
    raw = 0;
  }
}

void RestoreAndEnd(int signal) {
  PutOwnModeBack();
  // SA_RESETHAND has brought back the default action and SA_NODEFER lets it act at
  // once: the program ends as the signal says (a crash still dumps its core).
  ::raise(signal);
}

void Suspend(int);

void SetSuspendAction(void (*action)(int)) {
  struct sigaction suspend {};
  suspend.sa_handler = action;
  sigemptyset(&suspend.sa_mask);
  suspend.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &suspend, nullptr);
}

void Suspend(int) {
  const int savedErrno = errno;
  if (raw) SetModeInForeground(ownMode, TCSANOW);
  // Stop as SIGTSTP itself would: a SIGCONT that comes at any moment from here on
  // continues the program, and the continue handler makes the terminal raw again.
  SetSuspendAction(SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);
  // Continued, or never stopped: a group that no shell could continue ignores the stop.
  if (raw) SetModeInForeground(rawMode, TCSANOW);
  SetSuspendAction(Suspend);
  errno = savedErrno;
}

void Continue(int) {
  const int savedErrno = errno;
  if (raw) SetModeInForeground(rawMode, TCSANOW);
  errno = savedErrno;
}

int EndingSignal(int index) { return index < kNamedCount ? kEndingSignals[index] : SIGRTMIN + (index - kNamedCount); }

int EndingSignalCount() {
  const int count = kNamedCount + (SIGRTMAX - SIGRTMIN + 1);
  return count < kMostSignals ? count : kMostSignals;
}

void InstallHandlers() {
  struct sigaction ending {};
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

  ::sigaction(SIGTSTP, nullptr, &previousSuspend);
  SetSuspendAction(Suspend);

  struct sigaction resume {};
  resume.sa_handler = Continue;
  sigemptyset(&resume.sa_mask);
  resume.sa_flags = SA_RESTART;
  ::sigaction(SIGCONT, &resume, &previousContinue);
}

void RemoveHandlers() {
  for (int i = 0; i < EndingSignalCount(); ++i) ::sigaction(EndingSignal(i), &previousEnding[i], nullptr);
  ::sigaction(SIGTSTP, &previousSuspend, nullptr);
  ::sigaction(SIGCONT, &previousContinue, nullptr);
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
