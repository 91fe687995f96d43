// The console's keys through a pseudo-terminal, as a person types them, and the
// terminal's own mode after the program is ended by a signal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Only a guard against hanging: every wait below ends as soon as its condition holds.
constexpr auto kPatience = 10s;

// The key reader on the slave side of a fresh pseudo-terminal in its own mode.
class KeyReaderOnTerminal {
 public:
  explicit KeyReaderOnTerminal(const char* keysToRead) {
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);  // the crash cases leave no core file behind
      ::execl(EMBERFOG_KEY_READER, EMBERFOG_KEY_READER, keysToRead, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::tcgetattr(master_, &ownMode_);
  }
  ~KeyReaderOnTerminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
  }

  bool Valid() const { return pid_ > 0 && master_ >= 0; }

  termios Mode() const {
    termios mode{};
    ::tcgetattr(master_, &mode);  // a pseudo-terminal's master sees the slave's mode
    return mode;
  }
  const termios& OwnMode() const { return ownMode_; }
  bool Raw() const { return (Mode().c_lflag & (ICANON | ECHO)) == 0; }

  // Waits until the reader has the terminal raw, that is, waits for a key.
  bool WaitUntilReading() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!Raw()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), ssize_t(keys.size()));
  }

  // Everything the terminal shows, until it shows `expected` or the patience ends.
  std::string ScreenUntil(const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (screen_.find(expected) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd output{master_, POLLIN, 0};
      if (::poll(&output, 1, 50) <= 0) continue;
      char chunk[256];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n <= 0) break;
      screen_.append(chunk, size_t(n));
    }
    return screen_;
  }

  // The wait status of the reader when it has ended.
  int WaitForEnd() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  pid_t Pid() const { return pid_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  termios ownMode_{};
  std::string screen_;
};

TEST(TerminalConsole, ReadsKeysOneAtATimeWithoutEchoOrEnter) {
  KeyReaderOnTerminal reader("3");
  ASSERT_TRUE(reader.Valid());
  ASSERT_TRUE(reader.WaitUntilReading());
  reader.Type("a");
  // The key is read without Enter, and the terminal did not echo it.
  EXPECT_EQ(reader.ScreenUntil("61\r\n"), "61\r\n");
  reader.Type("Z\r");
  // Enter reads as 0Dh, as on the PC.
  EXPECT_EQ(reader.ScreenUntil("0D\r\n"), "61\r\n5A\r\n0D\r\n");
  EXPECT_EQ(reader.WaitForEnd(), 0);
}

TEST(TerminalConsole, KeyWithoutCharacterReadsAsZeroThenItsScanCode) {
  KeyReaderOnTerminal reader("6");
  ASSERT_TRUE(reader.Valid());
  ASSERT_TRUE(reader.WaitUntilReading());
  reader.Type("\x1b[A");  // up arrow
  EXPECT_EQ(reader.ScreenUntil("48\r\n"), "00\r\n48\r\n");
  reader.Type("\x1b[24~");  // F12
  EXPECT_EQ(reader.ScreenUntil("86\r\n"), "00\r\n48\r\n00\r\n86\r\n");
  ASSERT_TRUE(reader.WaitUntilReading());
  // A lone Escape is a key of its own, with its character.
  reader.Type("\x1b");
  EXPECT_EQ(reader.ScreenUntil("1B\r\n"), "00\r\n48\r\n00\r\n86\r\n1B\r\n");
  reader.Type("q");
  EXPECT_EQ(reader.ScreenUntil("71\r\n"), "00\r\n48\r\n00\r\n86\r\n1B\r\n71\r\n");
  EXPECT_EQ(reader.WaitForEnd(), 0);
}

TEST(TerminalConsole, OwnModeIsBackAfterASignalEndsAKeyRead) {
  struct Case {
    const char* name;
    int signal;
    bool typed;  // Ctrl+C typed on the terminal, rather than sent by kill
  } const cases[] = {
      {"SIGTERM", SIGTERM, false}, {"SIGINT from Ctrl+C", SIGINT, true},
      {"SIGHUP", SIGHUP, false},   {"SIGSEGV", SIGSEGV, false},
      {"SIGABRT", SIGABRT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyReaderOnTerminal reader("-1");
    ASSERT_TRUE(reader.Valid());
    ASSERT_TRUE(reader.WaitUntilReading());
    if (c.typed) {
      reader.Type("\x03");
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

TEST(TerminalConsole, StoppedReaderLeavesTheTerminalInItsOwnModeAndReadsOnWhenContinued) {
  KeyReaderOnTerminal reader("1");
  ASSERT_TRUE(reader.Valid());
  ASSERT_TRUE(reader.WaitUntilReading());
  ::kill(reader.Pid(), SIGTSTP);
  int status = 0;
  ASSERT_EQ(::waitpid(reader.Pid(), &status, WUNTRACED), reader.Pid());
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(reader.Mode().c_lflag, reader.OwnMode().c_lflag);
  ::kill(reader.Pid(), SIGCONT);
  ASSERT_TRUE(reader.WaitUntilReading());
  reader.Type("k");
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
