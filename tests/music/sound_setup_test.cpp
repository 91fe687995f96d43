// The sound setup dialog on the offline console: the transcript of every card path,
// line by line, and the option strings it hands the kit, in order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "music/sound_setup.h"
#include "platform/offline/offline.h"
#include "platform/pc.h"
#include "tests/support/child_run.h"
#include "tests/support/dialog_text.h"
#include "tests/support/scripted_kit.h"

namespace {

const std::string kCallsMarker = "=== kit calls";

using namespace dialog_text;

struct DialogRun {
  std::string transcript;
  std::vector<std::string> calls;
  int exitCode;
};

// Runs the dialog with the keys in a child process; after it, the child writes the
// kit calls that the dialog made.
DialogRun RunDialog(const std::string& keys) {
  const ChildResult child = RunInChild([&] {
    offline::SetConsoleKeys(keys);
    const size_t before = ScriptedKitCalls().size();
    SoundSetupDialog();
    ConsoleWriteLine(kCallsMarker.c_str());
    for (size_t i = before; i < ScriptedKitCalls().size(); ++i) ConsoleWriteLine(ScriptedKitCalls()[i].c_str());
    DosExit(0);
  });
  DialogRun run{child.output, {}, child.exitCode};
  const size_t marker = child.output.find(kCallsMarker + "\n");
  if (marker == std::string::npos) return run;
  run.transcript = child.output.substr(0, marker);
  std::istringstream calls(child.output.substr(marker + kCallsMarker.size() + 1));
  for (std::string line; std::getline(calls, line);) run.calls.push_back(line);
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start) + "   <no line end>");
  return lines;
}

struct DialogCase {
  const char* name;
  std::string keys;
  std::string transcript;
  std::vector<std::string> calls;
};

TEST(SoundSetupDialog, WritesEachCardPathAndPassesItsOptionsInOrder) {
  // clang-format off
  const DialogCase cases[] = {
      {"Gravis with default settings", "1y", kCardMenu + "1\n" + kDefaults + "y\n",
       {"defaults", "option s1", "init"}},
      {"Gravis without defaults: the three menus", "1n123",
       kCardMenu + "1\n" + kDefaults + "n\n" + kPortMenu + "1\n" + kIrqMenu + "2\n" + kDmaMenu + "3\n",
       {"defaults", "option s1", "option p210", "option i7", "option d2", "init"}},
      {"Pro Audio Spectrum with the three menus", "24nNn888",
       kCardMenu + "2\n" + kRateMenu + "4\n" + kSurround + "n\n" + kSixteenBit + "N\n" + kDefaults + "n\n" +
           kPortMenu + "8\n" + kIrqMenu + "8\n" + kDmaMenu + "8\n",
       {"defaults", "option s2", "option m32000", "option pE80", "option i14", "option d8", "init"}},
      // Enter shows as the text screen's glyph for 0Dh; the end of input as a blank.
      {"Windows Sound System, keys off every menu answer as other", "39x\r9x9",
       kCardMenu + "3\n" + kRateMenu + "9\n" + kSurround + "x\n" + kSixteenBit + "♪\n" + kDefaults + "9\n" +
           kPortMenu + "x\n" + kIrqMenu + "9\n" + kDmaMenu + " \n",
       {"defaults", "option s3", "option m22050", "option p220", "option i5", "option d1", "init"}},
      {"Sound Blaster with surround and 16-bit", "45yYy",
       kCardMenu + "4\n" + kRateMenu + "5\n" + kSurround + "y\n" + kSixteenBit + "Y\n" + kDefaults + "y\n",
       {"defaults", "option s4", "option m44100", "option u", "option o1", "init"}},
      {"Sound Blaster, the other menu keys", "46Yy\r576",
       kCardMenu + "4\n" + kRateMenu + "6\n" + kSurround + "Y\n" + kSixteenBit + "y\n" + kDefaults + "♪\n" +
           kPortMenu + "5\n" + kIrqMenu + "7\n" + kDmaMenu + "6\n",
       {"defaults", "option s4", "option m22050", "option u", "option o1", "option p250", "option i13",
        "option d6", "init"}},
      {"No Sound: no further question", "5", kCardMenu + "5\n", {"defaults", "option s5", "init"}},
      {"another key: detection", "x1", kCardMenu + "x\n", {"defaults", "detect", "init"}},
      {"Enter: detection", "\r", kCardMenu + "♪\n", {"defaults", "detect", "init"}},
      // Escape would start a sequence on a terminal: it shows as its glyph.
      {"Escape: detection", "\x1b", kCardMenu + "←\n", {"defaults", "detect", "init"}},
      {"a byte of the upper half: detection", "\x9b", kCardMenu + "¢\n", {"defaults", "detect", "init"}},
      // A cursor key reads as 0, shown as a blank; its scan code answers the next question.
      {"arrow key at the card question", std::string("\0H", 2), kCardMenu + " \n", {"defaults", "detect", "init"}},
      {"arrow key at the mixing rate", std::string("2\0Hyn", 5) + "y",
       kCardMenu + "2\n" + kRateMenu + " \n" + kSurround + "H\n" + kSixteenBit + "y\n" + kDefaults + "n\n" +
           kPortMenu + "y\n" + kIrqMenu + " \n" + kDmaMenu + " \n",
       {"defaults", "option s2", "option m22050", "option o1", "option p220", "option i5", "option d1",
        "init"}},
  };
  // clang-format on
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DialogRun run = RunDialog(c.keys);
    EXPECT_EQ(run.exitCode, 0) << run.transcript;
    const std::vector<std::string> got = Lines(run.transcript);
    const std::vector<std::string> expected = Lines(c.transcript);
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
      EXPECT_EQ(i < got.size() ? got[i] : "<missing>", i < expected.size() ? expected[i] : "<extra>")
          << "line " << i + 1;
    }
    EXPECT_EQ(run.calls, c.calls);
  }
}

}  // namespace
