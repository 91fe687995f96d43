// The row timeline of emberfog.s3m as the sound kit's player renders it: the order
// positions in sequence, the moments the pictures' cue rows begin, and the loop back
// to the start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit_player_render.h"
#include "music/cues.h"
#include "row_trace.h"

namespace module_test {
namespace {

constexpr std::size_t kBlockFrames = 64;  // 1.45 ms: the precision of every time below
constexpr double kBlockSeconds = static_cast<double>(kBlockFrames) / kRenderRate;
// Whole patterns of 0.12 s rows up to the last scene, shorter ones under the
// greetings (kOrderRows), and a last pattern that slows from 0.24 s to 0.62 s a row.
constexpr std::size_t kSongRows = 608;
constexpr double kSongSeconds = 88.96;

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

TEST(ModuleTimeline, PlaysEachPositionFromRowZeroInOrder) {
  const std::vector<RowStart>& rows = Trace();
  ASSERT_GE(rows.size(), kSongRows);
  std::size_t i = 0;
  for (int order = 0; order < int(std::size(kOrderRows)); ++order) {
    for (int row = 0; row < kOrderRows[order]; ++row, ++i) {
      ASSERT_EQ(rows[i].order, order) << "row change " << i;
      ASSERT_EQ(rows[i].row, row) << "row change " << i;
    }
  }
  EXPECT_EQ(i, kSongRows);
}

// The cues at which the intro's pictures change, and when their rows begin.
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
      {kOverlayGoneCue, 65.28, "overlay goes"},
      {kIntroEndCue, 88.34, "intro ends"},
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
  ASSERT_GT(rows.size(), kSongRows + 1);
  const RowStart& last = rows[kSongRows - 1];
  const RowStart& again = rows[kSongRows];
  const RowStart& next = rows[kSongRows + 1];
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
