#include "effects/point_cloud.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/palette.h"
#include "effects/random.h"
#include "pictures/data_file.h"
#include "platform/offline/offline.h"
#include "tests/effects/effects_harness.h"

namespace {

using PointCloudTest = EffectsTest;

constexpr uint16_t kFullCloud = 1001;

TEST(PointCloudDrift, TablesHoldTheirStepsOverTheWalkedRanges) {
  PointCount = 0;  // tables only
  InitPoints();
  const struct {
    const int16_t* table;
    const char* name;
    int first, last;
    int16_t step;
    // clang-format off
  } ranges[] = {
      {DriftX, "DriftX", 0, 20, 0},   {DriftX, "DriftX", 21, 63, 1},
      {DriftX, "DriftX", 64, 105, 0}, {DriftX, "DriftX", 106, 133, -1},
      {DriftY, "DriftY", 0, 13, 0},   {DriftY, "DriftY", 14, 52, 1},
      {DriftY, "DriftY", 53, 79, 0},  {DriftY, "DriftY", 80, 107, -1},
  };
  // clang-format on
  for (const auto& r : ranges) {
    for (int k = r.first; k <= r.last; ++k) EXPECT_EQ(r.table[k], r.step) << r.name << "[" << k << "]";
  }
  for (int k = 0; k < kDriftTableLength; ++k) {
    EXPECT_LE(std::abs(DriftX[k]), 1) << k;
    EXPECT_LE(std::abs(DriftY[k]), 1) << k;
  }
}

TEST_F(PointCloudTest, DriftIndicesWalkOnePerPointAndWrapAt134And108) {
  PointCount = kFullCloud;
  InitPoints();
  const struct {
    int32_t driftFrame;
    std::vector<int> xIndex, yIndex;
  } walks[] = {
      {131, {131, 132, 133, 0}, {24, 25, 26, 27}},
      {106, {106, 107, 108}, {106, 107, 0}},
      {239, {107, 108}, {25, 26}},  // phases from the moduli 132 and 107
  };
  for (const auto& walk : walks) {
    PointCount = uint16_t(walk.xIndex.size());
    for (int i = 1; i <= PointCount; ++i) PointX[i] = PointY[i] = 1000;
    DriftFrame = walk.driftFrame;
    MovePoints();
    for (int i = 1; i <= PointCount; ++i) {
      EXPECT_EQ(PointX[i] - 1000, DriftX[walk.xIndex[i - 1]]) << "frame " << walk.driftFrame << " point " << i;
      EXPECT_EQ(PointY[i] - 1000, DriftY[walk.yIndex[i - 1]]) << "frame " << walk.driftFrame << " point " << i;
    }
    EXPECT_EQ(DriftFrame, walk.driftFrame + 1);
  }

  // In the first frame, point i takes entries (i - 1) mod 134 and (i - 1) mod 108.
  PointCount = kFullCloud;
  for (int i = 1; i <= PointCount; ++i) PointX[i] = PointY[i] = 1000;
  DriftFrame = 0;
  MovePoints();
  for (int i = 1; i <= PointCount; ++i) {
    ASSERT_EQ(PointX[i] - 1000, DriftX[(i - 1) % 134]) << i;
    ASSERT_EQ(PointY[i] - 1000, DriftY[(i - 1) % 108]) << i;
  }
}

TEST_F(PointCloudTest, NoPointsStillAdvanceTheDrift) {
  PointCount = 0;
  DriftFrame = 41;
  MovePoints();
  EXPECT_EQ(DriftFrame, 42);
  for (uint32_t i = 0; i < kBlockBytes; ++i) ASSERT_EQ(FrameBytes(Buffer1)[i], 0);
}

// A generator state whose next two draws below 3 are both 0: no jitter.
uint32_t StateWithoutJitter() {
  for (uint32_t seed = 0;; ++seed) {
    RandomState = seed;
    if (NextRandom(3) == 0 && NextRandom(3) == 0) return seed;
  }
}

TEST_F(PointCloudTest, PointIsDrawnAtItsWrappedOffsetWithTheLowByteOfYMinusX) {
  PointCount = kFullCloud;
  InitPoints();  // the drift tables; entry 0 of both is 0
  const struct {
    int16_t x, y;
    uint16_t offset;
    uint8_t value;
  } points[] = {
      {300, 200, 30964, 156},   // row 96, column 244
      {0, 100, 64200, 100},     // behind the image
      {-200, -50, 16000, 150},  // negative positions wrap in 16 bits
      {5, 32767, 31885, 250},
  };
  const uint32_t quiet = StateWithoutJitter();
  for (const auto& point : points) {
    std::memset(FrameBytes(Buffer1), 0, kBlockBytes);
    PointCount = 1;
    PointX[1] = point.x;
    PointY[1] = point.y;
    DriftFrame = 0;
    RandomState = quiet;
    MovePoints();
    for (uint32_t i = 0; i < kBlockBytes; ++i) {
      ASSERT_EQ(FrameBytes(Buffer1)[i], i == point.offset ? point.value : 0)
          << "point (" << point.x << ", " << point.y << "), offset " << i;
    }
  }
}

TEST_F(PointCloudTest, ShadingKeepsTheTopThreeBitsFromOffset2To64001) {
  const struct {
    uint8_t field, colour;
  } shades[] = {{0, 0},   {31, 0},  {32, 1},  {63, 1},  {64, 2},  {95, 2},  {96, 3},  {127, 3},
                {128, 4}, {159, 4}, {160, 5}, {191, 5}, {192, 6}, {223, 6}, {224, 7}, {255, 7}};
  uint8_t* field = FrameBytes(Buffer1);
  uint8_t* shown = FrameBytes(Buffer2);
  std::memset(field, 255, kBlockBytes);
  std::memset(shown, 0xEE, kBlockBytes);
  for (size_t i = 0; i < std::size(shades); ++i) field[5000 + i] = shades[i].field;
  ShadeField();
  for (size_t i = 0; i < std::size(shades); ++i) {
    EXPECT_EQ(shown[5000 + i], shades[i].colour) << "field value " << int(shades[i].field);
  }
  EXPECT_EQ(shown[0], 0xEE);
  EXPECT_EQ(shown[1], 0xEE);
  EXPECT_EQ(shown[2], 7);
  EXPECT_EQ(shown[64001], 7);
  EXPECT_EQ(shown[64002], 0xEE);
}

TEST_F(PointCloudTest, BandCoversSixteenThousandBytesFromStartPlus2WhereThePictureIsNotZero) {
  uint8_t* picture = FrameBytes(Buffer3);
  for (uint32_t k = 0; k < kBlockBytes; ++k) picture[k] = k % 7 == 0 ? 0 : uint8_t(20 + k % 200);
  for (uint16_t start : {uint16_t(0), uint16_t(47360), uint16_t(60000)}) {
    uint8_t* target = FrameBytes(Buffer2);
    std::memset(target, 5, kBlockBytes);
    OverlayBand(start, Buffer2);
    for (uint32_t k = 0; k < kBlockBytes; ++k) {
      const bool inBand = uint16_t(k - start - 2) < 16000;  // the band wraps in 16 bits
      const uint8_t want = inBand && picture[k] != 0 ? picture[k] : 5;
      ASSERT_EQ(target[k], want) << "start " << start << ", offset " << k;
    }
  }
}

TEST_F(PointCloudTest, OverlayModeFollowsTheMusicPhases) {
  const struct {
    uint16_t position, row, before, after;
    // clang-format off
  } phases[] = {
      {0, 63, 2, 0},  // the later cues hold at position 0; the cue at 1 keeps them off
      {1, 62, 1, 0}, {1, 63, 3, 3},  // no cue applies: the mode stays
      {2, 0, 0, 1},  {2, 31, 0, 1}, {2, 32, 0, 2}, {2, 63, 1, 2},
      {3, 0, 2, 3},  {3, 63, 0, 3}, {7, 0, 0, 3},
  };
  // clang-format on
  for (const auto& phase : phases) {
    SetMusicScript([&](uint64_t) { return MusicPosition{phase.position, phase.row}; });
    OverlayMode = phase.before;
    UpdateOverlayMode();
    EXPECT_EQ(OverlayMode, phase.after) << "at (" << phase.position << ", " << phase.row << ")";
  }
}

// The bands picture: its row number plus 10, with a transparent gap of four columns in
// every forty.
std::array<TestImage, 5> PicturesWithBands() {
  std::array<TestImage, 5> pictures = StripedPictures();
  TestImage& bands = pictures[1];
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) bands.pixels[y * 320 + x] = x % 40 < 4 ? 0 : uint8_t(10 + y);
  }
  for (int i = 0; i < 256; ++i) {
    bands.palette[i * 3] = uint8_t(i);
    bands.palette[i * 3 + 1] = uint8_t(255 - i);
    bands.palette[i * 3 + 2] = uint8_t(i * 3);
  }
  return pictures;
}

constexpr uint8_t kCloudColours[9][3] = {
    {1, 1, 0},    {5, 11, 11},  {12, 24, 10}, {40, 46, 39}, {63, 63, 63},
    {63, 61, 63}, {59, 56, 63}, {63, 59, 63}, {63, 63, 63},
};

// Pixels that a shown frame of the given mode must hold: 0 on rows 0 to 3 and 199,
// the bands picture where a band lies and the picture is not 0, a shade elsewhere.
// Returns the first offset that breaks this, or -1.
int32_t FirstWrongPixel(const uint8_t* screen, uint16_t mode, const TestImage& bands) {
  const bool top = mode == 1 || mode == 2;
  const bool bottom = mode == 2;
  for (uint32_t k = 0; k < 64000; ++k) {
    const uint32_t row = k / 320;
    int want = -1;  // any shade
    if (row < 4 || row == 199) {
      want = 0;
    } else if (top && k >= 2 && k <= 16001) {
      // The top band shows the picture three rows up and two pixels left.
      const uint8_t source = bands.pixels[k < 16000 ? k + 962 : k];
      if (source != 0) want = source;
    } else if (bottom && k >= 47362 && k <= 63361) {
      if (bands.pixels[k] != 0) want = bands.pixels[k];
    }
    if (want >= 0 ? screen[k] != want : screen[k] > 7) return int32_t(k);
  }
  return -1;
}

TEST_F(PointCloudTest, SceneRunsItsPhasesOnCueAndEndsAtPosition3Row63) {
  const std::array<TestImage, 5> pictures = PicturesWithBands();
  OpenPictureFile(pictures, kOpeningPictureLength);
  uint8_t marker[768];
  for (int i = 0; i < 768; ++i) marker[i] = uint8_t(i % 64);
  SetDacColours(0, marker, 256);
  PointCount = kFullCloud;

  const uint64_t start = offline::CurrentRetrace();
  const std::vector<Cue> cues = {
      {0, {0, 63}},        {20, {1, 10}},       {40, kTopBandCue},       {60, kBottomBandCue},
      {80, kBandsGoneCue}, {100, kThinningCue}, {400, kPointCloudEndCue}};
  const uint16_t modeAtCue[] = {0, 0, 1, 2, 3, 3, 3};
  SetMusicScript(CueScript(start, cues));

  uint64_t retraces = 0;
  uint16_t shownMode = 0;  // the mode of the frame now on the screen
  int modesSeen = 0;
  int glowing = 0;
  WatchFrames(start, [&](uint64_t since, const uint8_t* screen, const uint8_t* dac) {
    ++retraces;
    if (since == 1) {
      // The screen is cleared first; the colours are still the opening's.
      for (uint32_t k = 0; k < 64000; ++k) ASSERT_EQ(screen[k], 0) << k;
      ASSERT_EQ(0, std::memcmp(dac, marker, 768));
      return;
    }
    ASSERT_EQ(0, std::memcmp(dac, kCloudColours, 27)) << "at " << since;
    ASSERT_EQ(0, std::memcmp(dac + 27, marker + 27, 191 * 3 - 27)) << "at " << since;
    if (since == 2) return;
    for (int i = 191 * 3; i < 768; ++i) ASSERT_EQ(dac[i], pictures[1].palette[i] >> 2) << i;

    // Waiting to show frame f = since - 2, drawn one retrace ago.
    const int32_t wrong = FirstWrongPixel(screen, shownMode, pictures[1]);
    ASSERT_EQ(wrong, -1) << "at " << since << " in mode " << shownMode << ", value "
                         << int(screen[wrong < 0 ? 0 : wrong]);
    ASSERT_EQ(OverlayMode, modeAtCue[CueAt(cues, since - 1)]) << "at " << since;
    modesSeen |= 1 << OverlayMode;
    if (since == 99) {
      for (uint32_t k = 0; k < 64000; ++k) glowing += screen[k] != 0;
    }
    shownMode = OverlayMode;

    // Five points fewer after every frame that ended at (3, 20) or later, down to 1.
    const int64_t thinned = since >= 100 ? int64_t(since) - 100 : 0;
    const int64_t left = kFullCloud - 5 * thinned;
    ASSERT_EQ(PointCount, left >= 6 ? left : 1) << "at " << since;
  });
  RunPointCloudScene();

  EXPECT_EQ(offline::CurrentRetrace() - start, 400u);
  EXPECT_EQ(retraces, 400u);
  EXPECT_EQ(modesSeen, 0b1111);
  EXPECT_EQ(PointCount, 1);
  // The full cloud glowed; the last frame is on the screen, the cloud alone.
  EXPECT_GT(glowing, 1000);
  EXPECT_EQ(FirstWrongPixel(FrameBytes(Screen), 3, pictures[1]), -1);
}

TEST_F(PointCloudTest, MusicAlreadyPastTheEndShowsExactlyOneFrame) {
  const MusicPosition pastTheEnd[] = {{3, 63}, {4, 0}, {9, 10}};
  const std::array<TestImage, 5> pictures = PicturesWithBands();
  OpenPictureFile(pictures, kOpeningPictureLength);
  for (const MusicPosition& now : pastTheEnd) {
    SetMusicScript([now](uint64_t) { return now; });
    PointCount = kFullCloud;
    const int32_t driftBefore = DriftFrame;
    const uint64_t start = offline::CurrentRetrace();
    RunPointCloudScene();
    // Two retraces for the colours, one for the frame.
    EXPECT_EQ(offline::CurrentRetrace() - start, 3u) << now.position << ", " << now.row;
    EXPECT_EQ(DriftFrame, driftBefore + 1) << now.position << ", " << now.row;
  }
}

}  // namespace
