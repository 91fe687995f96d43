// What the kit tests share: the test module with every kind of row change, and its
// row timeline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/music/test_module.h"

// Orders 0, 1, 254, 2, 1, 3, 255, 1 at speed 3, tempo 125 (2,646 frames a row at
// 44,100 Hz): position 0 breaks at row 10 to row 20 of position 1, which runs to its
// end; the 254 at position 2 is passed over; position 3 jumps at row 5 to position 5;
// position 5 breaks at row 7 into the 255, which ends the song.
music::Module JumpingModule();

struct SongRow {
  uint16_t position;
  uint16_t row;
};
// The rows of one pass through JumpingModule, in playing order.
std::vector<SongRow> JumpingModuleRows();

constexpr uint32_t kJumpingFramesPerRow = 2646;  // at 44,100 Hz

// A path for a test's own file, unique to this process.
std::string TestFilePath(const std::string& name);
