// The console's keys through a pseudo-terminal, as a person types them, and the
// terminal's own mode after the program is ended by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/program_on_terminal.h"

namespace {

using namespace std::chrono_literals;

// The key reader on a fresh pseudo-terminal in its own mode, reading `keysToRead` keys
// (-1: until a signal ends it). Its crash cases leave no core file behind.
TerminalLaunch KeyReader(const char* keysToRead) {
  TerminalLaunch launch;
  launch.program = EMBERFOG_KEY_READER;
  launch.arguments = {keysToRead};
  launch.patience = 10s;  // only a guard against hanging: waits end when their condition holds
  launch.leaveNoCoreFile = true;
  return launch;
}

TEST(TerminalConsole, ReadsKeysOneAtATimeWithoutEchoOrEnter) {
  ProgramOnTerminal reader(KeyReader("3"));
  ASSERT_TRUE(reader.Valid());
  ASSERT_TRUE(reader.WaitUntilReading());
  ASSERT_TRUE(reader.Type("a"));
  // The key is read without Enter, and the terminal did not echo it.
  EXPECT_EQ(reader.ScreenUntil("61\r\n"), "61\r\n");
  ASSERT_TRUE(reader.Type("Z\r"));
  // Enter reads as 0Dh, as on the PC.
  EXPECT_EQ(reader.ScreenUntil("0D\r\n"), "61\r\n5A\r\n0D\r\n");
  EXPECT_EQ(reader.WaitForEnd(), 0);
}

TEST(TerminalConsole, KeyWithoutCharacterReadsAsZeroThenItsScanCode) {
  ProgramOnTerminal reader(KeyReader("6"));
  ASSERT_TRUE(reader.Valid());
  ASSERT_TRUE(reader.WaitUntilReading());
  ASSERT_TRUE(reader.Type("\x1b[A"));  // up arrow
  EXPECT_EQ(reader.ScreenUntil("48\r\n"), "00\r\n48\r\n");
  ASSERT_TRUE(reader.Type("\x1b[24~"));  // F12
  EXPECT_EQ(reader.ScreenUntil("86\r\n"), "00\r\n48\r\n00\r\n86\r\n");
  ASSERT_TRUE(reader.WaitUntilReading());
  // A lone Escape is a key of its own, with its character.
  ASSERT_TRUE(reader.Type("\x1b"));
  EXPECT_EQ(reader.ScreenUntil("1B\r\n"), "00\r\n48\r\n00\r\n86\r\n1B\r\n");
  ASSERT_TRUE(reader.Type("q"));
  EXPECT_EQ(reader.ScreenUntil("71\r\n"), "00\r\n48\r\n00\r\n86\r\n1B\r\n71\r\n");
  EXPECT_EQ(reader.WaitForEnd(), 0);
}

TEST(TerminalConsole, OwnModeIsBackAfterASignalEndsAKeyRead) {
  // clang-format off
  struct Case {
    const char* name;
    int signal;
    bool typed;  // Ctrl+C typed on the terminal, rather than sent by kill
  } const cases[] = {
      {"SIGTERM", SIGTERM, false}, {"SIGINT from Ctrl+C", SIGINT, true},
      {"SIGHUP", SIGHUP, false},   {"SIGSEGV", SIGSEGV, false},
      {"SIGABRT", SIGABRT, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramOnTerminal reader(KeyReader("-1"));
    ASSERT_TRUE(reader.Valid());
    ASSERT_TRUE(reader.WaitUntilReading());
    if (c.typed) {
      ASSERT_TRUE(reader.Type("\x03"));
    } else {
      ::kill(reader.Pid(), c.signal);
    }
    const int status = reader.WaitForEnd();
    // The signal still ends the program as it would have...
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal);
    // ...and the terminal is as the program found it.
    const termios mode = reader.Mode();
    const termios& own = reader.OwnMode();
    EXPECT_EQ(mode.c_lflag, own.c_lflag);
    EXPECT_EQ(mode.c_iflag, own.c_iflag);
    EXPECT_EQ(mode.c_cc[VMIN], own.c_cc[VMIN]);
    EXPECT_EQ(mode.c_cc[VTIME], own.c_cc[VTIME]);
  }
}

// An outside SIGSTOP cannot be caught: the shell puts its own mode back while the
// reader is stopped, and the continue must make the terminal raw again. (Ctrl+Z through
// a job-control shell is tested with the intro itself: a reader that leads its own
// session has no shell to continue it, so SIGTSTP does not stop it.)
TEST(TerminalConsole, ReaderContinuedAfterAnOutsideStopReadsOneKeyAgain) {
  ProgramOnTerminal reader(KeyReader("1"));
  ASSERT_TRUE(reader.Valid());
  ASSERT_TRUE(reader.WaitUntilReading());
  ::kill(reader.Pid(), SIGSTOP);
  int status = 0;
  ASSERT_EQ(::waitpid(reader.Pid(), &status, WUNTRACED), reader.Pid());
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_TRUE(reader.SetMode(reader.OwnMode()));  // as the shell does when its job stops
  ::kill(reader.Pid(), SIGCONT);
  ASSERT_TRUE(reader.WaitUntilReading());
  ASSERT_TRUE(reader.Type("k"));
  EXPECT_EQ(reader.ScreenUntil("6B\r\n"), "6B\r\n");
  EXPECT_EQ(reader.WaitForEnd(), 0);
}

// The key reader with standard input from a pipe holding `input`.
std::string ReadKeysFromPipe(const std::string& input, const char* keysToRead) {
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
    ::execl(EMBERFOG_KEY_READER, EMBERFOG_KEY_READER, keysToRead, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  [[maybe_unused]] const ssize_t written = ::write(in[1], input.data(), input.size());
  ::close(in[1]);
  std::string output;
  char chunk[256];
  ssize_t n;
  while ((n = ::read(out[0], chunk, sizeof chunk)) > 0) output.append(chunk, size_t(n));
  ::close(out[0]);
  ::waitpid(pid, nullptr, 0);
  return output;
}

TEST(PipedConsole, ReadsEveryByteAsAKeyAndZeroAtEveryReadAfterTheEnd) {
  // No escape sequences in a pipe: the Escape and the bytes after it are keys.
  EXPECT_EQ(ReadKeysFromPipe("a\x1b[A", "7"), "61\n1B\n5B\n41\n00\n00\n00\n");
  EXPECT_EQ(ReadKeysFromPipe("", "2"), "00\n00\n");
}

}  // namespace
