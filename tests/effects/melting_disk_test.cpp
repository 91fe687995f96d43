/*
 * Tests the melting disk from its random generator up. They cover the generator's steps from two
 * seeds, the aspect table and rainbow palette, and the noise disk that SetupDiffusion draws. They
 * also cover DiffuseFrame's single-pixel update and its wrap at the block's end, and
 * LayPictureOverMelt's choice of values. The last test runs the whole scene against a scripted
 * course of cues and checks every shown frame. DiffusionRandom is global, so each test that
 * depends on it sets it itself.
 */
#include "effects/melting_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/palette.h"
#include "pictures/data_file.h"
#include "platform/offline/offline.h"
#include "tests/effects/effects_harness.h"

namespace {

using MeltingDiskTest = EffectsTest;

// The disk is drawn from kDiskSeed, and SetupDiffusion leaves kMeltSeed behind for the melt.
constexpr DiffusionState kDiskSeed = {34786, 47371};
constexpr DiffusionState kMeltSeed = {47563, 2784};

TEST(DiffusionRandom, FirstThreeStepsFromBothSeeds) {
  const struct {
    DiffusionState seed;
    DiffusionState steps[3];
  } runs[] = {
      {kDiskSeed, {{32210, 55748}, {18476, 59793}, {17274, 59562}}},
      {kMeltSeed, {{26198, 46956}, {41588, 6421}, {30402, 54383}}},
  };
  for (const auto& run : runs) {
    DiffusionRandom = run.seed;
    for (const DiffusionState& want : run.steps) {
      StepDiffusionRandom();
      EXPECT_EQ(DiffusionRandom.a, want.a) << "seed " << run.seed.a;
      EXPECT_EQ(DiffusionRandom.b, want.b) << "seed " << run.seed.a;
    }
  }
}

// AspectTable[i] is about i × 6/5: entry 100 gives 120, and entry 209 gives 251.
TEST(AspectTable, StretchesRowsByOneFifth) {
  FillAspectTable();
  const uint8_t firstThirteen[] = {0, 1, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(AspectTable[i], firstThirteen[i]) << i;
  EXPECT_EQ(AspectTable[100], 120);
  EXPECT_EQ(AspectTable[209], 251);
}

TEST(RainbowPalette, TellingRows) {
  FillRainbowPalette();
  const struct {
    int entry;
    uint8_t red, green, blue;
  } rows[] = {{0, 1, 1, 1},     {25, 32, 16, 47}, {50, 63, 47, 48},  {100, 1, 48, 46}, {150, 63, 1, 1},
              {200, 1, 46, 50}, {222, 24, 63, 3}, {254, 63, 44, 53}, {255, 62, 0, 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(RainbowPalette[row.entry * 3], row.red) << row.entry;
    EXPECT_EQ(RainbowPalette[row.entry * 3 + 1], row.green) << row.entry;
    EXPECT_EQ(RainbowPalette[row.entry * 3 + 2], row.blue) << row.entry;
  }
  // Every component stays within the DAC's six bits.
  for (int i = 0; i < 768; ++i) EXPECT_LE(RainbowPalette[i], 63) << i;
}

TEST_F(MeltingDiskTest, SetupLoadsTheRainbowAndLeavesTheMeltSeed) {
  SetupDiffusion(Buffer1);
  EXPECT_EQ(0, std::memcmp(CurrentDac(), RainbowPalette, 768));
  EXPECT_EQ(DiffusionRandom.a, kMeltSeed.a);
  EXPECT_EQ(DiffusionRandom.b, kMeltSeed.b);
}

TEST_F(MeltingDiskTest, NoiseDiskIsTheOneFixedImage) {
  // Drawn over a background of 0 and of 1: pixels that agree were written.
  SetupDiffusion(Buffer1);
  const std::vector<uint8_t> overZero(FrameBytes(Buffer1), FrameBytes(Buffer1) + kBlockBytes);
  std::memset(FrameBytes(Buffer1), 1, kBlockBytes);
  SetupDiffusion(Buffer1);
  const uint8_t* overOne = FrameBytes(Buffer1);
  // Bytes behind the image must still hold 1, so the disk writes nothing past offset 63999.
  for (uint32_t i = 64000; i < kBlockBytes; ++i) ASSERT_EQ(overOne[i], 1) << i;

  // Replays the generator to tell the distance values from the random ones; the
  // distance is the test's own, in floating point.
  DiffusionRandom = kDiskSeed;
  int written = 0, byDistance = 0, byNoise = 0, nonZero = 0;
  int top = 200, bottom = -1, left = 320, right = -1;
  int valueAtDistance[105];
  std::fill(std::begin(valueAtDistance), std::end(valueAtDistance), -1);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The generator steps once per pixel in row order, so its state here matches the one the
      // disk was drawn with. A pixel is drawn when `a` read as signed is at most 0 and the
      // distance is within 104.
      StepDiffusionRandom();
      const uint32_t i = uint32_t(y * 320 + x);
      const int h = std::abs(x - 160);
      // The row distance is stretched by the aspect table, and d is the floor of the Euclidean
      // distance.
      const int v = AspectTable[std::abs(y - 100)];
      const int d = int(std::floor(std::sqrt(double(h * h + v * v))));
      const bool drawn = int16_t(DiffusionRandom.a) <= 0 && d <= 104;
      ASSERT_EQ(overZero[i] == overOne[i], drawn) << "x " << x << ", y " << y;
      if (!drawn) continue;
      ++written;
      nonZero += overZero[i] != 0;
      top = std::min(top, y), bottom = std::max(bottom, y);
      left = std::min(left, x), right = std::max(right, x);
      // When `b` is negative the value is d + 155, so distance 100 gives 255 and distance 101
      // wraps to 0, which begins the dark rim.
      if (int16_t(DiffusionRandom.b) < 0) {
        ++byDistance;
        ASSERT_EQ(overZero[i], uint8_t(d + 155)) << "x " << x << ", y " << y;
        valueAtDistance[d] = overZero[i];
      } else {
        ++byNoise;
        // Otherwise the value is the low byte of b + 155, wrapping the same way.
        ASSERT_EQ(overZero[i], uint8_t(DiffusionRandom.b + 155)) << "x " << x << ", y " << y;
      }
    }
  }
  EXPECT_EQ(written, 14517);
  EXPECT_EQ(byDistance, 7316);
  EXPECT_EQ(byNoise, 7201);
  EXPECT_EQ(nonZero, 14337);
  EXPECT_EQ(top, 13);
  EXPECT_EQ(bottom, 187);
  EXPECT_EQ(left, 56);
  EXPECT_EQ(right, 264);
  // From 155 at the centre to 255 at distance 100, then the dark rim.
  const int rim[][2] = {{0, 155}, {100, 255}, {101, 0}, {102, 1}, {103, 2}, {104, 3}};
  for (const auto& r : rim) EXPECT_EQ(valueAtDistance[r[0]], r[1]) << "distance " << r[0];
}

// The first update from the melt's seed takes p = 46,956 and writes p + 320.
constexpr uint16_t kFirstP = 46956;

// The update reads p (above), p + 319 (left), p + 321 (right) and p + 640 (below), and writes p +
// 320 = 47276. No other byte may change.
TEST_F(MeltingDiskTest, FirstUpdateWritesTheMeanOfItsNeighboursLessOne) {
  uint8_t* melt = FrameBytes(Buffer1);
  for (uint32_t i = 0; i < kBlockBytes; ++i) melt[i] = uint8_t(i * 7 % 251);
  const std::vector<uint8_t> before(melt, melt + kBlockBytes);
  DiffusionRandom = kMeltSeed;
  DiffuseFrame(Buffer1, 1);
  const uint32_t sum = before[kFirstP] + before[kFirstP + 319] + before[kFirstP + 321] + before[kFirstP + 640];
  for (uint32_t i = 0; i < kBlockBytes; ++i) {
    ASSERT_EQ(melt[i], i == 47276u ? sum / 4 - 1 : before[i]) << i;
  }
}

// Worked sums: 0 stays 0, because nothing is taken below zero. 7 gives a quarter of 1, which
// becomes 0. 8 gives 2 and then 1, 11 also gives 1, 12 gives 2, and 1020 gives 254. The middle
// byte starts at 99 to show that it is overwritten.
TEST_F(MeltingDiskTest, UpdateRoundsTheMeanDownAndTakesOneAwayAboveZero) {
  const struct {
    uint8_t above, left, right, below;
    uint8_t result;
  } updates[] = {{0, 0, 0, 0, 0}, {4, 1, 1, 1, 0}, {2, 2, 2, 2, 1},
                 {5, 2, 2, 2, 1}, {3, 3, 3, 3, 2}, {255, 255, 255, 255, 254}};
  uint8_t* melt = FrameBytes(Buffer1);
  for (const auto& u : updates) {
    melt[kFirstP] = u.above;
    melt[kFirstP + 319] = u.left;
    melt[kFirstP + 321] = u.right;
    melt[kFirstP + 640] = u.below;
    melt[kFirstP + 320] = 99;
    DiffusionRandom = kMeltSeed;
    DiffuseFrame(Buffer1, 1);
    EXPECT_EQ(melt[kFirstP + 320], u.result) << "sum " << (u.above + u.left + u.right + u.below);
  }
}

// Offsets wrap modulo 65536. From p = 65535 the neighbours are 65535, 318, 320 and 639, and the
// written byte is 319. The sum is 100, a quarter of it is 25, and 25 less 1 is 24.
TEST_F(MeltingDiskTest, UpdateAtTheBlockEndWrapsToItsStart) {
  // A state whose next step gives p = 65,535.
  const DiffusionState lastByte = {65535, 65535};
  DiffusionRandom = lastByte;
  StepDiffusionRandom();
  ASSERT_EQ(DiffusionRandom.b, 65535);

  uint8_t* melt = FrameBytes(Buffer1);
  melt[65535] = 10;
  melt[318] = 20;
  melt[320] = 30;
  melt[639] = 40;
  const std::vector<uint8_t> before(melt, melt + kBlockBytes);
  DiffusionRandom = lastByte;
  DiffuseFrame(Buffer1, 1);
  for (uint32_t i = 0; i < kBlockBytes; ++i) {
    ASSERT_EQ(melt[i], i == 319 ? 24 : before[i]) << i;  // the last pixel of row 0
  }
}

// Each shown byte i from 1 to 64000 takes the picture's byte i + 1, unless that value is 128 to
// 240. Bytes 0 and 64001 are never written. Multiples of 13 run through every byte value.
TEST_F(MeltingDiskTest, PictureTransferSkipsValues128To240AndShiftsOneLeft) {
  uint8_t* picture = FrameBytes(Buffer3);
  uint8_t* shown = FrameBytes(Buffer2);
  for (uint32_t i = 0; i < kBlockBytes; ++i) picture[i] = uint8_t(i * 13);
  std::memset(shown, 77, kBlockBytes);
  LayPictureOverMelt();

  const struct {
    int first, last;
    bool laid;
  } classes[] = {{0, 127, true}, {128, 240, false}, {241, 255, true}};
  // The three classes cover 0 to 255 without overlap, so each offset is checked exactly once.
  for (uint32_t i = 1; i <= 64000; ++i) {
    const uint8_t v = picture[i + 1];
    for (const auto& c : classes) {
      if (v < c.first || v > c.last) continue;
      ASSERT_EQ(shown[i], c.laid ? v : 77) << "offset " << i << ", picture value " << int(v);
    }
  }
  EXPECT_EQ(shown[0], 77);
  EXPECT_EQ(shown[64001], 77);
}

// The melt picture: stripes eight columns wide of a value that hides the disk, two
// that are laid over it and one that the disk shows through.
std::array<TestImage, 5> PicturesWithMeltPicture() {
  std::array<TestImage, 5> pictures = StripedPictures();
  TestImage& melt = pictures[2];
  const uint8_t columns[] = {0, 100, 200, 250};
  // Eight-column stripes take 0, 100, 200 and 250 in turn. 200 falls in 128 to 240, so the melt
  // shows through those stripes.
  for (uint32_t k = 0; k < 64000; ++k) melt.pixels[k] = columns[k % 320 / 8 % 4];
  for (int i = 0; i < 768; ++i) melt.palette[i] = uint8_t(255 - i % 256);
  return pictures;
}

TEST_F(MeltingDiskTest, SceneWaitsForItsCueMeltsThenShowsThePictureAndEnds) {
  const std::array<TestImage, 5> pictures = PicturesWithMeltPicture();
  // The offset passes the first two pictures, so the melt picture is the next one read.
  OpenPictureFile(pictures, kOpeningPictureLength + kBandsPictureLength);
  FillRainbowPalette();
  // The screen starts at 9, so the black frames prove that the scene cleared it.
  std::memset(FrameBytes(Screen), 9, 64000);  // the first scene's last frame

  const uint64_t start = offline::CurrentRetrace();
  // The song holds (3, 60), then reaches the disk's start cue at 30, the picture cue at 60 and the
  // end cue at 90.
  const std::vector<Cue> cues = {
      {0, {3, 60}}, {30, kMeltingDiskStartCue}, {60, kMeltPictureCue}, {90, kMeltingDiskEndCue}};
  SetMusicScript(CueScript(start, cues));

  const std::vector<uint8_t>& meltPicture = pictures[2].pixels;
  std::vector<uint8_t> melt(64000), previousMelt(64000);
  uint64_t retraces = 0;
  int framesWithPicture = 0, framesWithout = 0;
  WatchFrames(start, [&](uint64_t since, const uint8_t* screen, const uint8_t* dac) {
    ++retraces;
    // The first 223 entries are the rainbow; the rest are the melt picture's palette divided by
    // four.
    ASSERT_EQ(0, std::memcmp(dac, RainbowPalette, 223 * 3)) << "at " << since;
    for (int i = 223 * 3; i < 768; ++i) ASSERT_EQ(dac[i], pictures[2].palette[i] >> 2) << i;
    previousMelt.swap(melt);
    std::memcpy(melt.data(), FrameBytes(Buffer1), 64000);
    if (since <= 31) {
      // Waiting for (4, 0), and then the first frame's own wait: a black screen.
      for (uint32_t k = 0; k < 64000; ++k) ASSERT_EQ(screen[k], 0) << "at " << since;
      return;
    }
    // The frame on the screen was drawn two retraces ago, its melt seen at the last one.
    const bool withPicture = since - 2 >= 60;
    (withPicture ? framesWithPicture : framesWithout)++;
    // The transfer starts at offset 1, so offset 0 always shows the melt.
    ASSERT_EQ(screen[0], previousMelt[0]);
    for (uint32_t k = 1; k < 63680; ++k) {
      const uint8_t v = meltPicture[k + 1];
      const bool laid = withPicture && (v <= 127 || v >= 241);
      ASSERT_EQ(screen[k], laid ? v : previousMelt[k]) << "at " << since << ", offset " << k;
    }
    for (uint32_t k = 63680; k < 64000; ++k) ASSERT_EQ(screen[k], 0) << "row 199";
    ASSERT_NE(0, std::memcmp(melt.data(), previousMelt.data(), 64000)) << "the melt moves";
  });
  RunMeltingDiskScene();

  EXPECT_EQ(offline::CurrentRetrace() - start, 90u);
  // The counts fit `since` running from 1 to 90: 31 black frames, 30 frames without the picture
  // (32 to 61) and 29 with it (62 to 90).
  EXPECT_EQ(retraces, 90u);
  EXPECT_EQ(framesWithout, 30);
  EXPECT_EQ(framesWithPicture, 29);
  int disk = 0;
  // previousMelt is the melt that the last frame was built from; the disk is still large when the
  // scene ends.
  for (uint32_t k = 0; k < 64000; ++k) disk += previousMelt[k] != 0;
  EXPECT_GT(disk, 10000);
}

}  // namespace
