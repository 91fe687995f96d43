// The row timeline that runs No Sound's song on the clock: built once from a module
// with a jump, a break and a loop, it must give the row that a real render is at, for
// any frame, across passes and at other rates.
#include <gtest/gtest.h>

#include <vector>

#include "soundkit/module_player.h"
#include "soundkit/row_timeline.h"
#include "tests/music/kit_test_support.h"

namespace {

TEST(RowTimeline, GivesTheRowOfEveryFrameAcrossThreePasses) {
  const std::vector<SongRow> song = JumpingModuleRows();
  ModulePlayer player(EncodeS3m(JumpingModule()));
  RowTimeline timeline;
  timeline.Build(&player);
  const uint64_t passFrames = song.size() * kJumpingFramesPerRow;
  // A row's first and last frame, at 44,100 Hz, through three passes.
  for (uint64_t frame = 0; frame < 3 * passFrames; frame += kJumpingFramesPerRow) {
    for (const uint64_t at : {frame, frame + kJumpingFramesPerRow - 1}) {
      const SongRow expected = song[at / kJumpingFramesPerRow % song.size()];
      const SongPosition heard = timeline.At(at, 44100);
      ASSERT_EQ(heard.position, expected.position) << "frame " << at;
      ASSERT_EQ(heard.row, expected.row) << "frame " << at;
    }
  }
  // The same moments at 22,050 Hz: a row is 1,323 frames there.
  for (uint64_t row = 0; row < 2 * song.size(); ++row) {
    const SongPosition heard = timeline.At(row * 1323 + 1322, 22050);
    ASSERT_EQ(heard.position, song[row % song.size()].position) << "row " << row;
    ASSERT_EQ(heard.row, song[row % song.size()].row) << "row " << row;
  }
}

}  // namespace
