// The intro's ways to an end, run whole in the offline backend with a scripted song:
// each in a child process, as each ends the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/intro.h"
#include "driver/shutdown.h"
#include "platform/common/data_folder.h"
#include "platform/common/machine.h"
#include "platform/offline/offline.h"
#include "tests/support/child_run.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_kit.h"
#include "tests/support/test_pictures.h"

namespace {

constexpr const char* kFarewell =
    "*THANKS! Thank you for watching EMBERFOG intro by Corvexia\n"
    "Credits for this intro:\n"
    "        Code: Quillsmith/Corvexia\n"
    "        \n";

// The first line after the sound dialog; the picture file's trouble comes after it.
constexpr const char* kMemoryTest = "Testing free memory...OK";

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class Driver : public ::testing::Test {
 protected:
  // The intro with "No Sound" chosen and a song of 64-row patterns at 2 retraces a row;
  // `setUp` adds what the case needs. The exit hook reports the retrace of the end.
  static ChildResult RunIntroWith(const std::function<void()>& setUp) {
    return RunInChild([&] {
      offline::SetConsoleKeys("5");
      SetMusicScript(SteadySong(2, 16));
      offline::SetExitHook(
          [](int) { ConsoleWriteLine(("ended at retrace " + std::to_string(offline::CurrentRetrace())).c_str()); });
      setUp();
      RunIntro();
    });
  }

  // The picture file each case writes, or its absence, is the case's own.
  ScratchFolder folder{"emberfog-driver"};
};

TEST_F(Driver, AMissingPictureFileIsNamedWithItsFolder) {
  const ChildResult result = RunIntroWith([] {});
  EXPECT_EQ(result.exitCode, 1);
  // No folder holds it: every folder searched is named.
  const char* const dataFiles[] = {"emberfog.dat", "emberfog.s3m"};
  UseDataFiles(dataFiles, 2);
  EXPECT_TRUE(EndsWith(result.output, std::string(kMemoryTest) + "\nemberfog.dat (looked for in " +
                                          LookedForIn("emberfog.dat") + "): not found\nended at retrace 0\n"))
      << result.output;
}

TEST_F(Driver, ATruncatedPictureFileIsFatal) {
  WriteDataFile("emberfog.dat", StripedPictures());
  std::filesystem::resize_file("emberfog.dat", 20000);
  const ChildResult result = RunIntroWith([] {});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(EndsWith(result.output, std::string(kMemoryTest) +
                                          "\nemberfog.dat: picture 1 at offset 0: expected 24955 bytes, read 20000\n"
                                          "ended at retrace 0\n"))
      << result.output;
}

TEST_F(Driver, LackOfMemoryEndsBeforeAnyQuestion) {
  for (int failing : {1, 2, 3}) {
    const ChildResult result = RunIntroWith([failing] { offline::FailBlockRequest(failing); });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "\nDemo can not start... Try to free more memory...\nended at retrace 0\n")
        << "request " << failing;
  }
}

TEST_F(Driver, EscapeDuringTheFadeEndsAtTheNextTick) {
  WriteDataFile("emberfog.dat", StripedPictures());
  const ChildResult result = RunIntroWith([] { offline::ScheduleScanCode(100, kScanEscapePress); });
  EXPECT_EQ(result.exitCode, 0);
  // A tick comes every 3.85 retraces: the one after retrace 100 is due by retrace 104.
  EXPECT_TRUE(EndsWith(result.output, std::string(kFarewell) + "ended at retrace 104\n")) << result.output;
}

// What the keyboard and the window give between two ticks (at retrace 100, the tick
// after it due by retrace 104): a press stays on the port until a tick has seen it.
TEST_F(Driver, AnEscapeTapOrACloseBetweenTwoTicksIsSeen) {
  struct Case {
    const char* name;
    void (*between)();
    uint64_t endRetrace;
  } const cases[] = {
      {"Escape pressed and let go at once", [] { LatchScanCode(0x01), LatchScanCode(0x81); }, 104},
      {"the window closed by Alt+F4, Alt let go at once",
       [] { LatchScanCode(0x38), LatchScanCode(0x3E), LatchCloseRequest(), LatchScanCode(0xBE), LatchScanCode(0xB8); },
       104},
      // Space's press is seen first; the Escape that came after it waits one tick, and
      // its release does not take its place.
      {"Escape tapped while Space repeats",
       [] { LatchScanCode(0x39), LatchScanCode(0x39), LatchScanCode(0x01), LatchScanCode(0x81); }, 108},
  };
  WriteDataFile("emberfog.dat", StripedPictures());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    static void (*between)() = nullptr;
    between = c.between;
    const ChildResult result = RunIntroWith([] {
      offline::AddRetraceListener([](uint64_t retrace, const uint8_t*, const uint8_t*) {
        if (retrace == 100) between();
      });
    });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(
        EndsWith(result.output, std::string(kFarewell) + "ended at retrace " + std::to_string(c.endRetrace) + "\n"))
        << result.output.substr(result.output.size() > 300 ? result.output.size() - 300 : 0);
  }
}

TEST_F(Driver, EscapeHeldWhenTheGraphicsBeginEndsAtTheFirstTick) {
  WriteDataFile("emberfog.dat", StripedPictures());
  const ChildResult result = RunIntroWith([] { LatchScanCode(kScanEscapePress); });
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(EndsWith(result.output, std::string(kFarewell) + "ended at retrace 4\n")) << result.output;
}

TEST_F(Driver, TheWatchActsOnlyWhenArmedAndEscapeIsTheLastByte) {
  struct Case {
    uint8_t armed;
    uint8_t scanCode;
    bool endsTheRun;
  };
  for (const Case c : {Case{0, 0x01, false}, Case{1, 0x81, false}, Case{1, 0x1C, false}, Case{1, 0x01, true}}) {
    const ChildResult result = RunInChild([c] {
      WatchEnabled = c.armed;
      LatchScanCode(c.scanCode);
      EscapeWatch();
    });
    EXPECT_EQ(result.exitCode, c.endsTheRun ? 0 : 111) << int(c.armed) << " " << int(c.scanCode);
    EXPECT_EQ(result.output, c.endsTheRun ? kFarewell : "");
  }
}

TEST_F(Driver, ARunEndsWithTheFarewellAfterTheLastScene) {
  WriteDataFile("emberfog.dat", StripedPictures());
  const ChildResult result = RunIntroWith([] {});
  EXPECT_EQ(result.exitCode, 0);
  // At 2 retraces a row, row 63 of position 14 begins at retrace 1,918; the last
  // scene shows one frame a retrace and ends on the frame that sees it.
  EXPECT_TRUE(EndsWith(result.output, kFarewell + std::string("ended at retrace 1918\n")))
      << result.output.substr(result.output.size() > 400 ? result.output.size() - 400 : 0);
}

}  // namespace
