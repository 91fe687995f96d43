// Loading a module through the kit: each failure is the kit's error exit, with its
// exact line on a cleared text screen and exit code 1; a file that cannot be read is
// named on a line of its own, with what is wrong with it.
#include <gtest/gtest.h>

#include <filesystem>

#include "music/music.h"
#include "platform/common/standard_streams.h"
#include "platform/offline/offline.h"
#include "platform/pc.h"
#include "soundkit/kit.h"
#include "tests/music/kit_test_support.h"
#include "tests/support/child_run.h"
#include "tests/support/scratch_folder.h"

namespace {

// The start-up around the load, in a child: the kit set up, graphics on to see that
// the exit returns to text mode, the memory test line, the load.
ChildResult LoadInChild(const std::string& path) {
  return RunInChild([&] {
    offline::SetExitHook([](int) {
      const std::string mode = "video mode " + std::to_string(offline::VideoMode()) + "\n";
      WriteToStandardOutput(mode.data(), mode.size());
    });
    KitSetDefaults();
    KitParseOption("s4");
    KitInit();
    BiosSetVideoMode(kGraphicsMode13h);
    ConsoleWrite("Testing free memory...");
    LoadMusic(path.c_str());
    ConsoleWrite("OK");
    DosExit(0);
  });
}

// Where pattern `index` begins, by its parapointer behind the order list and the
// instrument pointers.
size_t PatternOffset(const std::vector<uint8_t>& module, size_t index) {
  const size_t orders = size_t(module[0x20] | module[0x21] << 8);
  const size_t instruments = size_t(module[0x22] | module[0x23] << 8);
  const size_t at = 0x60 + orders + 2 * instruments + 2 * index;
  return size_t(module[at] | module[at + 1] << 8) * 16;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

// The module's file, in a folder of the test's own.
class KitLoading : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (folder.Path() / name).string(); }

  ScratchFolder folder{"emberfog-kit-loading"};
};

TEST_F(KitLoading, EachFailureEndsWithItsLineAndExitCodeOne) {
  const std::string path = PathOf("load.s3m");
  const std::vector<uint8_t> module = EncodeS3m(JumpingModule());
  std::vector<uint8_t> badOrder = module;
  badOrder[0x60 + 1] = 9;  // a pattern the module does not have
  std::vector<uint8_t> notScrm = module;
  notScrm[0x2C] = 'X';
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: no file at all
    std::string line;            // empty: the load succeeds
  } cases[] = {
      {"missing", {}, "MIDAS Error: File does not exist\n" + path + ": not found"},
      {"text, not a module", std::vector<uint8_t>(200, 'a'), "MIDAS Error: Invalid module file"},
      {"not an S3M signature", notScrm, "MIDAS Error: Invalid module file"},
      {"header cut", Cut(module, 0x50), "MIDAS Error: Invalid module file"},
      {"order list cut", Cut(module, 0x63), "MIDAS Error: Invalid module file"},
      {"sample data cut", Cut(module, module.size() - 1), "MIDAS Error: Invalid module file"},
      {"cut in the patterns", Cut(module, PatternOffset(module, 1) + 4), "MIDAS Error: Invalid module file"},
      {"order entry out of range", badOrder, "MIDAS Error: Invalid module file"},
      {"the whole module loads", module, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    if (!c.bytes.empty()) WriteFile(path, c.bytes);
    const ChildResult result = LoadInChild(path);
    if (c.line.empty()) {
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.output, "Testing free memory...OKvideo mode 19\n");
    } else {
      EXPECT_EQ(result.exitCode, 1);
      // Off a terminal, the switch to text mode only ends the line in hand.
      EXPECT_EQ(result.output, "Testing free memory...\n" + c.line + "\nvideo mode 3\n");
    }
  }
}

TEST_F(KitLoading, AFolderIsNamedAndNeverRead) {
  const std::string path = PathOf("directory.s3m");
  std::filesystem::create_directory(path);
  const ChildResult result = LoadInChild(path);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.output, "Testing free memory...\nMIDAS Error: Unable to open file\n" + path +
                               ": is a folder, not a file\nvideo mode 3\n");
}

}  // namespace
