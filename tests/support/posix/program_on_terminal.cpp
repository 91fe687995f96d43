/*
 * Opens a pseudo-terminal, forks and starts the program on its slave side, and keeps the master
 * for the test. Every wait goes through Collect, which appends whatever the master has to read to
 * screen_ and sets closed_ once a read fails, which is how the slave's last close shows. Each wait
 * takes a fresh deadline from the patience when it begins, so the patience holds per call, not for
 * the whole run. WaitForEnd clears pid_, after which the destructor kills nothing.
 */
#include "tests/support/program_on_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

ProgramOnTerminal::ProgramOnTerminal(const TerminalLaunch& launch) : patience_(launch.patience) {
  std::vector<std::string> arguments{launch.program};
  arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of arguments, so these must not change or go before execv.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int slave = -1;
  // On failure pid_ stays -1, so Valid() is false.
  if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
  ::tcgetattr(slave, &ownMode_);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(master_);
    ::login_tty(slave);  // the terminal becomes standard input, output and error
    // Exit code 126 when the folder cannot be entered and 127 when the program cannot be started,
    // so a test can tell these apart by the status.
    if (!launch.folder.empty() && ::chdir(launch.folder.c_str()) != 0) ::_exit(126);
    for (const auto& [name, value] : launch.setEnvironment) ::setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : launch.unsetEnvironment) ::unsetenv(name.c_str());
    if (launch.leaveNoCoreFile) {
      // Both the soft and the hard limit for core files are 0.
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(slave);
}

ProgramOnTerminal::~ProgramOnTerminal() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

termios ProgramOnTerminal::Mode() const {
  termios mode{};
  ::tcgetattr(master_, &mode);  // a pseudo-terminal's master sees the slave's mode
  return mode;
}

bool ProgramOnTerminal::SetMode(const termios& mode) { return ::tcsetattr(master_, TCSANOW, &mode) == 0; }

// Both line editing and echo must be off; one alone is not raw.
bool ProgramOnTerminal::Raw() const { return (Mode().c_lflag & (ICANON | ECHO)) == 0; }

bool ProgramOnTerminal::WaitUntilReading() {
  const auto deadline = Deadline();
  while (!Raw()) {
    // Reading on keeps a talkative program from blocking on a full terminal.
    Collect(1);
    if (closed_ || std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

bool ProgramOnTerminal::Type(const std::string& keys) {
  return ::write(master_, keys.data(), keys.size()) == ssize_t(keys.size());
}

bool ProgramOnTerminal::TypeWhenAsked(const std::string& shownBefore, const std::string& keys) {
  const auto deadline = Deadline();
  // Only the count of characters shown is compared with shownBefore, not the text itself.
  while (screen_.size() < shownBefore.size() || !Raw()) {
    Collect(1);
    if (closed_ || std::chrono::steady_clock::now() > deadline) return false;
  }
  return Type(keys);
}

const std::string& ProgramOnTerminal::ScreenUntil(const std::string& expected) {
  const auto deadline = Deadline();
  while (screen_.find(expected) == std::string::npos && !closed_ && std::chrono::steady_clock::now() < deadline) {
    Collect(50);
  }
  return screen_;
}

const std::string& ProgramOnTerminal::ScreenUntilClosed() {
  const auto deadline = Deadline();
  while (!closed_ && std::chrono::steady_clock::now() < deadline) Collect(50);
  return screen_;
}

int ProgramOnTerminal::WaitForEnd() {
  const auto deadline = Deadline();
  int status = -1;
  // waitpid returns 0 while the child still runs and the pid once it has ended.
  for (pid_t ended; (ended = ::waitpid(pid_, &status, WNOHANG)) != pid_;) {
    if (ended < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  pid_ = -1;
  return status;
}

std::chrono::steady_clock::time_point ProgramOnTerminal::Deadline() const {
  return std::chrono::steady_clock::now() + patience_;
}

void ProgramOnTerminal::Collect(int waitMilliseconds) {
  pollfd output{master_, POLLIN, 0};
  // The first poll waits up to waitMilliseconds; after data has come the wait drops to 0, so what
  // is ready is read at once and the loop returns without waiting again.
  while (!closed_ && ::poll(&output, 1, waitMilliseconds) > 0) {
    char chunk[512];
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n <= 0) {
      closed_ = true;
      return;
    }
    screen_.append(chunk, size_t(n));
    waitMilliseconds = 0;
  }
}
