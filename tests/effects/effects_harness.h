// What the effect tests share: the frame buffers, a picture file in a scratch
// directory, a music course of cues, and a look at every shown frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "music/cues.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_kit.h"
#include "tests/support/test_pictures.h"

// From `from` retraces after the start on, the music stands at `at`.
struct Cue {
  uint64_t from;
  MusicCue at;
};

// The course of the music relative to retrace `start`; holds the last cue reached.
MusicScript CueScript(uint64_t start, std::vector<Cue> cues);
// The index of the cue that holds `retraces` after the start.
size_t CueAt(const std::vector<Cue>& cues, uint64_t retraces);

// Called at every retrace with the retraces since `start`, the screen and the colours.
using FrameWatcher = std::function<void(uint64_t since, const uint8_t* screen, const uint8_t* dac)>;

// The 768 6-bit components of the colour table now.
const uint8_t* CurrentDac();

// Every test starts with the three buffers allocated and all of their 64 KB zero, the
// quarter table built, no watcher and the music at (0, 0).
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the pictures as the picture file into a scratch directory, makes that the
  // current directory, opens the file and stands it at `offset`, as the driver leaves it.
  void OpenPictureFile(const std::array<TestImage, 5>& pictures, uint32_t offset);
  void WatchFrames(uint64_t start, FrameWatcher watcher);

 private:
  std::optional<ScratchFolder> scratch_;
};
