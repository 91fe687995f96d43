// The intro itself on a pseudo-terminal, in a folder with its picture file but without
// its music: the sound dialog typed key by key as a person would, then the memory test
// line, the cleared screen and the kit's error line with the file it missed, exit code
// 1, and the terminal back in its own mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/dialog_text.h"
#include "tests/support/program_on_terminal.h"
#include "tests/support/scratch_folder.h"

namespace {

using namespace std::chrono_literals;
using namespace dialog_text;

const std::string kClearScreen = "\x1b[H\x1b[2J";
// The folder holds emberfog.dat, so it is the data folder; the line after the kit's
// names the music file and that folder.
std::string AfterDialogIn(const std::filesystem::path& folder) {
  return "Testing free memory..." + kClearScreen + "MIDAS Error: File does not exist\n" +
         "emberfog.s3m (looked for in " + std::filesystem::canonical(folder).string() + "): not found\n";
}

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

// The intro on a fresh pseudo-terminal, in `folder`.
TerminalLaunch IntroIn(const std::filesystem::path& folder) {
  TerminalLaunch launch;
  launch.program = EMBERFOG_BINARY;
  // Card detection and the cards' outputs work without a sound card; no window is
  // opened before the run ends.
  launch.setEnvironment = {{"SDL_AUDIODRIVER", "dummy"}};
  launch.unsetEnvironment = {"ULTRASND", "DISPLAY", "WAYLAND_DISPLAY"};
  launch.folder = folder;
  // Only a guard against hanging on a loaded machine: every wait ends as soon as its
  // condition holds.
  launch.patience = 60s;
  return launch;
}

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

// The terminal as the program found it: its line, input and output handling, and the
// read's minimum and timeout.
void ExpectOwnMode(const ProgramOnTerminal& program) {
  const termios mode = program.Mode();
  EXPECT_EQ(mode.c_lflag, program.OwnMode().c_lflag);
  EXPECT_EQ(mode.c_iflag, program.OwnMode().c_iflag);
  EXPECT_EQ(mode.c_oflag, program.OwnMode().c_oflag);
  EXPECT_EQ(mode.c_cc[VMIN], program.OwnMode().c_cc[VMIN]);
  EXPECT_EQ(mode.c_cc[VTIME], program.OwnMode().c_cc[VTIME]);
}

TEST(IntroOnTerminal, EachDialogPathThenTheMissingModuleEndsTheRunWithTheTerminalRestored) {
  const std::string up = "\x1b[A";
  // clang-format off
  const DialogPath paths[] = {
      {"Sound Blaster, 22,050 Hz, surround, 16-bit, the three menus",
       {{kCardMenu, "4"}, {"4\n" + kRateMenu, "3"}, {"3\n" + kSurround, "y"}, {"y\n" + kSixteenBit, "Y"},
        {"Y\n" + kDefaults, "n"}, {"n\n" + kPortMenu, "8"}, {"8\n" + kIrqMenu, "4"}, {"4\n" + kDmaMenu, "8"}},
       "8\n"},
      {"Gravis Ultrasound with its default settings", {{kCardMenu, "1"}, {"1\n" + kDefaults, "y"}}, "y\n"},
      {"No Sound: no further question", {{kCardMenu, "5"}}, "5\n"},
      // The arrow reads as 0, which is detection, and shows as a blank; its second code
      // is never read.
      {"an arrow key at the card question", {{kCardMenu, up}}, " \n"},
      // Control keys show as the text screen's glyphs: the terminal is never driven.
      {"Enter at the card question", {{kCardMenu, "\r"}}, "♪\n"},
      {"Escape at the card question", {{kCardMenu, "\x1b"}}, "←\n"},
      // The arrow's second code, 48h, answers the surround question as "H".
      {"an arrow key at the mixing rate",
       {{kCardMenu, "2"}, {"2\n" + kRateMenu, up}, {" \n" + kSurround + "H\n" + kSixteenBit, "N"},
        {"N\n" + kDefaults, "y"}},
       "y\n"},
  };
  // clang-format on
  for (const DialogPath& path : paths) {
    SCOPED_TRACE(path.name);
    const ScratchFolder folder("emberfog-dialog");
    std::ofstream("emberfog.dat").close();  // the pictures are never read: the music is missing
    ProgramOnTerminal intro(IntroIn(folder.Path()));
    ASSERT_TRUE(intro.Valid());
    std::string dialog;
    for (const Step& step : path.steps) {
      dialog += step.shown;
      ASSERT_TRUE(intro.TypeWhenAsked(AsTerminalShowsIt(dialog), step.key)) << "no question after:\n" << intro.Screen();
    }
    dialog += path.shownAfter;
    const std::string screen = intro.ScreenUntilClosed();
    const int status = intro.WaitForEnd();

    const std::vector<std::string> got = TerminalLines(screen);
    const std::vector<std::string> expected = TerminalLines(AsTerminalShowsIt(dialog + AfterDialogIn(folder.Path())));
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
      EXPECT_EQ(i < got.size() ? got[i] : "<missing>", i < expected.size() ? expected[i] : "<extra>")
          << "line " << i + 1;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "not ended by itself with exit code 1";
    ExpectOwnMode(intro);
  }
}

TEST(IntroOnTerminal, EverySignalThatEndsTheIntroLeavesTheTerminalInItsOwnMode) {
  // The ends by default: termination, core dump, and the real-time signals.
  const int signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT,  SIGBUS,  SIGFPE,
                         SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM, SIGTERM,   SIGXCPU,  SIGXFSZ, SIGVTALRM,
                         SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGSTKFLT, SIGRTMIN, SIGRTMAX};
  for (const int signal : signals) {
    SCOPED_TRACE(strsignal(signal));
    const ScratchFolder folder("emberfog-signal");
    std::ofstream("emberfog.dat").close();  // the data folder, so no other one is taken
    TerminalLaunch launch = IntroIn(folder.Path());
    launch.leaveNoCoreFile = true;
    ProgramOnTerminal intro(launch);
    ASSERT_TRUE(intro.Valid());
    ASSERT_TRUE(intro.WaitUntilReading()) << intro.Screen();
    ::kill(intro.Pid(), signal);
    const int status = intro.WaitForEnd();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    ExpectOwnMode(intro);
  }
}

TEST(IntroOnTerminal, AClosedOutputDropsTheTextAndTheRunGoesOn) {
  // `emberfog | head -3`: the reader is gone long before the dialog ends.
  const ScratchFolder folder("emberfog-pipe");
  std::ofstream("emberfog.dat").close();  // the data folder, so no other one is taken
  TerminalLaunch launch = IntroIn(folder.Path());
  launch.program = "/bin/bash";
  launch.arguments = {"-c", "\"$0\" | head -3; echo \"intro ended: ${PIPESTATUS[0]}\"", EMBERFOG_BINARY};
  ProgramOnTerminal shell(launch);
  ASSERT_TRUE(shell.Valid());
  ASSERT_TRUE(shell.WaitUntilReading());
  ASSERT_TRUE(shell.Type("5"));
  // The music is missing: the kit's error end, code 1, and not SIGPIPE's 141.
  EXPECT_NE(shell.ScreenUntilClosed().find("intro ended: 1\r\n"), std::string::npos) << shell.Screen();
  EXPECT_EQ(shell.WaitForEnd(), 0);
  ExpectOwnMode(shell);
}

TEST(IntroOnTerminal, AClosedStandardStreamIsOpenOnDevNullBeforeAnyFile) {
  // `emberfog 2>&-`: the first file opened would be descriptor 2 and take the errors.
  const ScratchFolder folder("emberfog-closed");
  std::ofstream("emberfog.dat").close();  // the data folder, so no other one is taken
  TerminalLaunch launch = IntroIn(folder.Path());
  launch.program = "/bin/sh";
  launch.arguments = {"-c", "exec \"$0\" 2>&-", EMBERFOG_BINARY};
  ProgramOnTerminal intro(launch);
  ASSERT_TRUE(intro.Valid());
  ASSERT_TRUE(intro.WaitUntilReading()) << intro.Screen();
  const std::string standardError = "/proc/" + std::to_string(intro.Pid()) + "/fd/2";
  char target[64] = {};
  EXPECT_GT(::readlink(standardError.c_str(), target, sizeof target - 1), 0) << "descriptor 2 is closed";
  EXPECT_STREQ(target, "/dev/null");
  ASSERT_TRUE(intro.Type("5"));
  const int status = intro.WaitForEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the missing music ends the run";
}

// The process has not ended (it would be a zombie until waited for).
bool StillRunning(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string fields;
  std::getline(stat, fields);
  const size_t name = fields.rfind(')');
  return name != std::string::npos && name + 2 < fields.size() && fields[name + 2] != 'Z';
}

TEST(IntroOnTerminal, WaitingAtTheEndKeepsTheLastLineUntilAKeyIsPressed) {
  // The desktop entry's terminal closes as soon as the intro ends.
  const ScratchFolder folder("emberfog-wait");
  std::ofstream("emberfog.dat").close();  // the pictures are never read: the music is missing
  TerminalLaunch launch = IntroIn(folder.Path());
  launch.arguments = {"--wait-at-end"};
  ProgramOnTerminal intro(launch);
  ASSERT_TRUE(intro.Valid());
  ASSERT_TRUE(intro.WaitUntilReading()) << intro.Screen();
  ASSERT_TRUE(intro.Type("5x"));  // the "x" is typed ahead, before the question
  const std::string question = "Press any key to close.";
  const std::string lastLines = AsTerminalShowsIt("5\n" + AfterDialogIn(folder.Path()) + question);
  EXPECT_TRUE(intro.ScreenUntil(lastLines).ends_with(lastLines)) << intro.Screen();
  ::usleep(300000);
  EXPECT_TRUE(StillRunning(intro.Pid())) << "a key typed before the question answered it";
  EXPECT_TRUE(intro.Raw()) << "the question waits for one key, not a line";
  ASSERT_TRUE(intro.Type("k"));
  EXPECT_TRUE(intro.ScreenUntilClosed().ends_with(question + "\r\n")) << intro.Screen();
  const int status = intro.WaitForEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the run's own exit code";
  ExpectOwnMode(intro);
}

}  // namespace
