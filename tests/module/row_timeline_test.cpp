// The row timeline of emberfog.s3m as the sound kit's player renders it: the order
// positions in sequence, the moments the pictures' cue rows begin, and the loop back
// to the start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit_player_render.h"
#include "music/cues.h"
#include "row_timeline.h"

namespace module_test {
namespace {

constexpr std::size_t kBlockFrames = 64;  // 1.45 ms: the precision of every time below
constexpr double kBlockSeconds = static_cast<double>(kBlockFrames) / kRenderRate;
constexpr double kSongSeconds = 115.2;

std::string ModulePath() { return EMBERFOG_MODULE_PATH; }

// One trace for all tests: two seconds past the end, to see the loop.
const std::vector<RowStart>& Trace() {
  static const std::vector<RowStart> rows =
      TraceRows(KitPlayerRenderBlock(ReadModuleFile(ModulePath())), kRenderRate, kBlockFrames, kSongSeconds + 2.0);
  return rows;
}

const RowStart* Find(const std::vector<RowStart>& rows, int order, int row) {
  for (const RowStart& r : rows)
    if (r.order == order && r.row == row) return &r;
  return nullptr;
}

TEST(ModuleTimeline, PlaysEveryRowOfPositionsZeroToFourteenInOrder) {
  const std::vector<RowStart>& rows = Trace();
  ASSERT_GE(rows.size(), 15u * 64u);
  for (int i = 0; i < 15 * 64; ++i) {
    ASSERT_EQ(rows[i].order, i / 64) << "row change " << i;
    ASSERT_EQ(rows[i].row, i % 64) << "row change " << i;
  }
}

// The cues at which the intro's pictures change, and when their rows begin: a row
// lasts 0.12 s (speed 6, tempo 125), so position p, row r starts at (64p + r) * 0.12 s.
TEST(ModuleTimeline, CueRowsBeginOnTime) {
  struct Cue {
    MusicCue at;
    double seconds;
    const char* what;
  };
  const Cue cues[] = {
      {{0, 0}, 0.0, "song start"},
      {kSongUnderWayCue, 15.24, "first scene may end from here"},
      {kTopBandCue, 15.36, "top picture band"},
      {kBottomBandCue, 19.2, "bottom picture band"},
      {kBandsGoneCue, 23.04, "bands go"},
      {kThinningCue, 25.44, "points die out"},
      {kPointCloudEndCue, 30.6, "first scene ends"},
      {kMeltingDiskStartCue, 30.72, "melting disk"},
      {kMeltPictureCue, 32.64, "picture over the disk"},
      {kMeltingDiskEndCue, 40.32, "last scene"},
      {kOverlayGoneCue, 107.52, "overlay goes"},
      {kIntroEndCue, 115.08, "intro ends"},
  };
  const std::vector<RowStart>& rows = Trace();
  for (const Cue& cue : cues) {
    const RowStart* seen = Find(rows, cue.at.position, cue.at.row);
    ASSERT_NE(seen, nullptr) << cue.what;
    // The row began inside the block after which it was first seen.
    EXPECT_GT(cue.seconds, seen->seenBy - kBlockSeconds - 1e-9) << cue.what;
    EXPECT_LE(cue.seconds, seen->seenBy + 1e-9) << cue.what;
  }
}

TEST(ModuleTimeline, GoesOnAtPositionZeroRowZeroAfterTheEnd) {
  const std::vector<RowStart>& rows = Trace();
  ASSERT_GT(rows.size(), 15u * 64u + 1u);
  const RowStart& last = rows[15 * 64 - 1];
  const RowStart& again = rows[15 * 64];
  const RowStart& next = rows[15 * 64 + 1];
  EXPECT_EQ(last.order, 14);
  EXPECT_EQ(last.row, 63);
  EXPECT_EQ(again.order, 0);
  EXPECT_EQ(again.row, 0);
  EXPECT_GT(kSongSeconds, again.seenBy - kBlockSeconds - 1e-9);
  EXPECT_LE(kSongSeconds, again.seenBy + 1e-9);
  EXPECT_EQ(next.order, 0);
  EXPECT_EQ(next.row, 1);
}

}  // namespace
}  // namespace module_test
