// The intro itself on a pseudo-terminal, in a folder without its music: the sound dialog
// typed key by key as a person would, then the memory test line, the cleared screen and
// the kit's one error line, exit code 0, and the terminal back in its own mode.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/dialog_text.h"

namespace {

using namespace std::chrono_literals;
using namespace dialog_text;

// Only a guard against hanging on a loaded machine: every wait ends as soon as its
// condition holds.
constexpr auto kPatience = 60s;

const std::string kClearScreen = "\x1b[H\x1b[2J";
const std::string kAfterDialog =
    "Testing free memory..." + kClearScreen + "MIDAS Error: File does not exist\n";

// The terminal turns every line end the program writes into CR LF.
std::string AsTerminalShowsIt(const std::string& text) {
  std::string shown;
  for (const char c : text) shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return shown;
}

std::vector<std::string> TerminalLines(const std::string& screen) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = screen.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(screen.substr(start, end - start));
  }
  if (start < screen.size()) lines.push_back(screen.substr(start) + "   <no line end>");
  return lines;
}

// The intro on the slave side of a fresh pseudo-terminal, in an empty folder.
class IntroOnTerminal {
 public:
  IntroOnTerminal() {
    char folderName[] = "/tmp/emberfog-dialog-XXXXXX";
    if (::mkdtemp(folderName) == nullptr) return;
    folder_ = folderName;
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
    ::tcgetattr(slave, &ownMode_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(master_);
      ::login_tty(slave);  // the terminal becomes the intro's standard input, output and error
      if (::chdir(folder_.c_str()) != 0) ::_exit(126);
      // Card detection and the cards' outputs work without a sound card; no window is
      // opened before the run ends.
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::unsetenv("ULTRASND");
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::execl(EMBERFOG_BINARY, EMBERFOG_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(slave);
  }
  ~IntroOnTerminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  bool Valid() const { return pid_ > 0 && master_ >= 0; }

  termios Mode() const {
    termios mode{};
    ::tcgetattr(master_, &mode);  // a pseudo-terminal's master sees the slave's mode
    return mode;
  }
  const termios& OwnMode() const { return ownMode_; }

  // Types a key once the terminal shows `shownBefore` and the intro, raw, waits for the
  // key: typed any earlier, the terminal itself could echo it.
  bool TypeWhenAsked(const std::string& shownBefore, const std::string& key) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (screen_.size() < shownBefore.size() || (Mode().c_lflag & (ICANON | ECHO)) != 0) {
      Collect(1);
      if (closed_ || std::chrono::steady_clock::now() > deadline) return false;
    }
    return ::write(master_, key.data(), key.size()) == ssize_t(key.size());
  }

  const std::string& Screen() const { return screen_; }

  // Everything the terminal showed, once the intro has closed it.
  std::string ScreenAtEnd() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!closed_ && std::chrono::steady_clock::now() < deadline) Collect(50);
    return screen_;
  }

  // The exit code, or -1 when the intro did not end by itself.
  int ExitCode() {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(10ms);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // Reads what the terminal has to show; the slave's last close reads as an error.
  void Collect(int waitMilliseconds) {
    pollfd output{master_, POLLIN, 0};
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

  std::string folder_;
  int master_ = -1;
  pid_t pid_ = -1;
  termios ownMode_{};
  std::string screen_;
  bool closed_ = false;
};

// A key typed at a question, and what the dialog writes before it asks: the echo of
// the key before, the questions between, the prompt.
struct Step {
  std::string shown;
  std::string key;
};

struct DialogPath {
  const char* name;
  std::vector<Step> steps;
  std::string shownAfter;  // the echo of the last key
};

TEST(IntroOnTerminal, EachDialogPathThenTheMissingModuleEndsTheRunWithTheTerminalRestored) {
  const std::string up = "\x1b[A";
  const DialogPath paths[] = {
      {"Sound Blaster, 22,050 Hz, surround, 16-bit, the three menus",
       {{kCardMenu, "4"}, {"4\n" + kRateMenu, "3"}, {"3\n" + kSurround, "y"}, {"y\n" + kSixteenBit, "Y"},
        {"Y\n" + kDefaults, "n"}, {"n\n" + kPortMenu, "8"}, {"8\n" + kIrqMenu, "4"}, {"4\n" + kDmaMenu, "8"}},
       "8\n"},
      {"Gravis Ultrasound with its default settings", {{kCardMenu, "1"}, {"1\n" + kDefaults, "y"}}, "y\n"},
      {"No Sound: no further question", {{kCardMenu, "5"}}, "5\n"},
      // The arrow reads as 0, which is detection; its second code is never read.
      {"an arrow key at the card question", {{kCardMenu, up}}, "\n"},
      {"Enter at the card question", {{kCardMenu, "\r"}}, "\r\n"},
      // The arrow's second code, 48h, answers the surround question as "H".
      {"an arrow key at the mixing rate",
       {{kCardMenu, "2"}, {"2\n" + kRateMenu, up}, {"\n" + kSurround + "H\n" + kSixteenBit, "N"},
        {"N\n" + kDefaults, "y"}},
       "y\n"},
  };
  for (const DialogPath& path : paths) {
    SCOPED_TRACE(path.name);
    IntroOnTerminal intro;
    ASSERT_TRUE(intro.Valid());
    std::string dialog;
    for (const Step& step : path.steps) {
      dialog += step.shown;
      ASSERT_TRUE(intro.TypeWhenAsked(AsTerminalShowsIt(dialog), step.key))
          << "no question after:\n" << intro.Screen();
    }
    dialog += path.shownAfter;
    const std::string screen = intro.ScreenAtEnd();
    const int exitCode = intro.ExitCode();

    const std::vector<std::string> got = TerminalLines(screen);
    const std::vector<std::string> expected = TerminalLines(AsTerminalShowsIt(dialog + kAfterDialog));
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
      EXPECT_EQ(i < got.size() ? got[i] : "<missing>", i < expected.size() ? expected[i] : "<extra>")
          << "line " << i + 1;
    }
    EXPECT_EQ(exitCode, 0);
    const termios mode = intro.Mode();
    EXPECT_EQ(mode.c_lflag, intro.OwnMode().c_lflag);
    EXPECT_EQ(mode.c_iflag, intro.OwnMode().c_iflag);
    EXPECT_EQ(mode.c_oflag, intro.OwnMode().c_oflag);
    EXPECT_EQ(mode.c_cc[VMIN], intro.OwnMode().c_cc[VMIN]);
    EXPECT_EQ(mode.c_cc[VTIME], intro.OwnMode().c_cc[VTIME]);
  }
}

}  // namespace
