/*
 * Checks each step of the picture spray scene on 320-by-200 byte frames, then runs the whole scene
 * against a scripted music clock. OutlinePicture rings the overlay's shapes with 247.
 * BrightenSource multiplies dim source values. SprayPoints scatters source values and the pulse
 * into Buffer1 with two random draws per pair. AdvancePulse and GrowSprayCount drive the pulse and
 * the number of pairs frame by frame. The scene test checks every shown frame, and the palette,
 * against a model built here.
 */
#include "effects/picture_spray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "display/palette.h"
#include "effects/random.h"
#include "pictures/data_file.h"
#include "platform/offline/offline.h"
#include "tests/effects/effects_harness.h"

namespace {

using PictureSprayTest = EffectsTest;

// Row 100, column 160 in a frame 320 bytes wide, so ±1 reaches the side neighbours and ±320 the
// rows above and below.
constexpr uint16_t kCentre = 100 * 320 + 160;

// Two neighbours of 128 give 0, so neighbours are summed in 8 bits and a sum that wraps to 0
// leaves no ring. The last two cases show that the neighbour offsets wrap in 16 bits: 1 - 321 is
// 65216, and 64000 + 321 is 64321.
TEST_F(PictureSprayTest, OutlineRingsShapesAndCopiesTheirPixels) {
  const struct {
    const char* name;
    std::vector<std::pair<uint16_t, uint8_t>> source;  // offset, value
    uint16_t at;
    uint8_t outlined;
  } cases[] = {
      {"a non-zero pixel is copied", {{kCentre, 77}}, kCentre, 77},
      {"no neighbours", {{kCentre + 2, 9}}, kCentre, 0},
      {"one neighbour of 1, upper left", {{kCentre - 321, 1}}, kCentre, 247},
      {"one neighbour of 1, above", {{kCentre - 320, 1}}, kCentre, 247},
      {"one neighbour of 1, upper right", {{kCentre - 319, 1}}, kCentre, 247},
      {"one neighbour of 1, left", {{kCentre - 1, 1}}, kCentre, 247},
      {"one neighbour of 1, right", {{kCentre + 1, 1}}, kCentre, 247},
      {"one neighbour of 1, lower left", {{kCentre + 319, 1}}, kCentre, 247},
      {"one neighbour of 1, below", {{kCentre + 320, 1}}, kCentre, 247},
      {"one neighbour of 1, lower right", {{kCentre + 321, 1}}, kCentre, 247},
      {"neighbours adding up to 256", {{kCentre - 1, 128}, {kCentre + 1, 128}}, kCentre, 0},
      {"neighbours adding up to 257", {{kCentre - 1, 128}, {kCentre + 1, 129}}, kCentre, 247},
      {"offset 1 reaches the block's end", {{65216, 1}}, 1, 247},
      {"offset 64,000 reaches behind the image", {{64321, 1}}, 64000, 247},
  };
  for (const auto& c : cases) {
    std::memset(FrameBytes(Buffer3), 0, kBlockBytes);
    // 0xEE marks the bytes that OutlinePicture leaves alone; offsets 0 and 64001 must keep it, so
    // only 1 to 64000 are written.
    std::memset(FrameBytes(Buffer2), 0xEE, kBlockBytes);
    for (const auto& [offset, value] : c.source) FrameBytes(Buffer3)[offset] = value;
    OutlinePicture(Buffer3, Buffer2);
    EXPECT_EQ(FrameBytes(Buffer2)[c.at], c.outlined) << c.name;
    EXPECT_EQ(FrameBytes(Buffer2)[0], 0xEE) << c.name << ": offset 0 is not written";
    EXPECT_EQ(FrameBytes(Buffer2)[64001], 0xEE) << c.name;
  }
}

// Only values below 26 change; 25 × 10 = 250 still fits in a byte, while 26 would give 260.
TEST_F(PictureSprayTest, BrighteningMultipliesValuesBelow26ByTen) {
  const struct {
    uint8_t before, after;
  } values[] = {{0, 0}, {1, 10}, {23, 230}, {24, 240}, {25, 250}, {26, 26}, {231, 231}, {255, 255}};
  uint8_t* source = FrameBytes(Buffer2);
  source[0] = 5;
  for (size_t i = 0; i < std::size(values); ++i) source[100 + i] = values[i].before;
  // The pass covers offsets 1 to 64000: offset 0 keeps 5, 64000 becomes 30 and 64001 stays 3.
  source[64000] = 3;
  source[64001] = 3;
  BrightenSource();
  for (size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(source[100 + i], values[i].after) << int(values[i].before);
  }
  EXPECT_EQ(source[0], 5);
  EXPECT_EQ(source[64000], 30);
  EXPECT_EQ(source[64001], 3);
}

// The source is the ramp i mod 256, so values above 230 occur and show the cap. The pulse of 7 is
// told apart from picture values by the check at 95.
TEST_F(PictureSprayTest, SprayTakesPictureValuesCappedAt230AndThePulseInRows1To198) {
  uint8_t* source = FrameBytes(Buffer2);
  for (uint32_t i = 0; i < kBlockBytes; ++i) source[i] = uint8_t(i);
  PulseValue = 7;
  for (int32_t count : {0, 1, 2999}) {
    std::memset(FrameBytes(Buffer1), 0, kBlockBytes);
    SprayCount = count;
    RandomState = 12345;
    // Replays 2 × count draws below 63360 from the same seed. SprayPoints must end in the same
    // state, so it draws exactly twice per pair. 63360 is 198 rows of 320, matching the range 320
    // to 63679 checked below.
    for (int32_t n = 0; n < 2 * count; ++n) NextRandom(63360);
    const uint32_t stateAfterPairs = RandomState;
    RandomState = 12345;
    SprayPoints();
    EXPECT_EQ(RandomState, stateAfterPairs) << "two draws per pair, " << count << " pairs";

    const uint8_t* spray = FrameBytes(Buffer1);
    int sprayed = 0, capped = 0;
    for (uint32_t i = 0; i < kBlockBytes; ++i) {
      if (spray[i] == 0) continue;
      ++sprayed;
      ASSERT_TRUE(i >= 320 && i < 63680) << "offset " << i;
      const uint8_t picture = source[i] > 230 ? 230 : source[i];
      ASSERT_TRUE(spray[i] == picture || spray[i] == 7) << "offset " << i;
      capped += source[i] > 230 && spray[i] == 230;
    }
    if (count == 0) {
      EXPECT_EQ(sprayed, 0);
    }
    if (count == 2999) {
      // With 2999 pairs, overlapping points still leave well over 5000 distinct non-zero offsets.
      EXPECT_GT(sprayed, 5000);
      EXPECT_GT(capped, 100);
    }
  }
}

// The pulse climbs from 2 at frame 1, is back at 0 by frame 94 and at 1 by frames 188 and 189, and
// never passes 50.
TEST(PulseValue, RisesAndFallsBetween0And50) {
  const std::map<int, int32_t> expected = {{1, 2},  {2, 3},  {3, 5},  {4, 7},   {5, 8},
                                           {6, 10}, {7, 12}, {94, 0}, {188, 1}, {189, 1}};
  PulseClock = 0;
  int32_t highest = 0;
  for (int frame = 1; frame <= 189; ++frame) {
    AdvancePulse();
    EXPECT_EQ(PulseClock, frame);
    highest = std::max(highest, PulseValue);
    if (auto it = expected.find(frame); it != expected.end()) {
      EXPECT_EQ(PulseValue, it->second) << "frame " << frame;
    }
  }
  EXPECT_EQ(highest, 50);
}

// used[f] holds the count frame f sprays, read before that frame's GrowSprayCount. From 1200 it
// grows by about 30 a frame. At frame 386 the bias drops to 0 and the count falls from 2995 to
// 2800.
TEST(SprayCount, GrowsByTheWaveAndBiasUntil3000ThenSwings) {
  SprayCount = 1200;
  SprayBias = 5;
  GrowthClock = 0;
  std::vector<int32_t> used = {0};  // the count each frame sprays, from frame 1
  for (int frame = 1; frame <= 389; ++frame) {
    used.push_back(SprayCount);
    ASSERT_EQ(SprayBias, frame <= 385 ? 5 : 0) << "frame " << frame;
    GrowSprayCount();
    ASSERT_GE(SprayCount, 0);
    ASSERT_LE(SprayCount, 2999);
  }
  const std::map<int, int32_t> expected = {{1, 1200},   {2, 1232},   {3, 1264},   {4, 1295},   {5, 1326},  {6, 1356},
                                           {385, 2995}, {386, 2800}, {387, 2829}, {388, 2857}, {389, 2885}};
  for (const auto& [frame, count] : expected) EXPECT_EQ(used[frame], count) << "frame " << frame;
  EXPECT_EQ(GrowthClock, 389);
}

// Each growth step is tried once from a count of 3. Steps whose change is below -3 must clamp to
// 0, and more than 100 of the 4000 do.
TEST(SprayCount, NeverFallsBelowZero) {
  SprayBias = 0;
  int heldAtZero = 0;
  for (int32_t g = 0; g < 4000; ++g) {
    SprayCount = 3;
    GrowthClock = g;
    GrowSprayCount();
    ASSERT_GE(SprayCount, 0) << "growth step " << g;
    heldAtZero += SprayCount == 0;
  }
  EXPECT_GT(heldAtZero, 100);
}

// The overlay picture: a filled rectangle, and one over rows 185 to 199 whose part in
// rows 190 to 199 the scene clears. The source picture: a ramp including dim values.
std::array<TestImage, 5> PicturesForSpray() {
  std::array<TestImage, 5> pictures = StripedPictures();
  TestImage& overlay = pictures[3];
  std::fill(overlay.pixels.begin(), overlay.pixels.end(), 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // A 100-by-50 block, and a 40-wide strip from row 185 down to the bottom edge whose rows 190
      // to 199 the scene clears.
      const bool inShape = (y >= 50 && y < 100 && x >= 100 && x < 200) || (y >= 185 && x >= 10 && x < 50);
      if (inShape) overlay.pixels[y * 320 + x] = 9;
    }
  }
  overlay.palette.fill(255);
  TestImage& source = pictures[4];
  for (int y = 0; y < 200; ++y) {
    // Values stay in 0 to 59, so anything above 59 on screen must come from brightening a value
    // below 26.
    for (int x = 0; x < 320; ++x) source.pixels[y * 320 + x] = uint8_t((x / 8 + y) % 60);
  }
  return pictures;
}

// The overlay as the scene must make it: shapes, their ring of 247, rows 190 to 199
// and offset 0 clear.
std::vector<uint8_t> ExpectedOverlay(const TestImage& picture) {
  std::vector<uint8_t> overlay(64000, 0);
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t own = picture.pixels[y * 320 + x];
      bool nearShape = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int ny = y + dy, nx = x + dx;
          // Out-of-frame neighbours are skipped, but rows 190 to 199 of the picture still count,
          // so row 189 is ringed under the strip.
          if (ny >= 0 && ny < 200 && nx >= 0 && nx < 320 && picture.pixels[ny * 320 + nx] != 0) {
            nearShape = true;
          }
        }
      }
      // A shape pixel keeps its own value. A neighbour sum cannot wrap here, since at most nine
      // pixels of 9 give 81.
      overlay[y * 320 + x] = own != 0 ? own : nearShape ? 247 : 0;
    }
  }
  return overlay;
}

TEST_F(PictureSprayTest, SceneCondensesUnderTheOutlinedOverlayUntilItsCueAndEnds) {
  const std::array<TestImage, 5> pictures = PicturesForSpray();
  // The spray pictures are read after the opening, bands and melt pictures.
  OpenPictureFile(pictures, kOpeningPictureLength + kBandsPictureLength + kMeltPictureLength);
  std::memset(FrameBytes(Screen), 33, 64000);  // the second scene's last frame
  const std::vector<uint8_t> overlay = ExpectedOverlay(pictures[3]);

  // Entries 0 to 246 follow a fixed gradient and 247 to 255 a second ramp; the DAC must match all
  // 768 bytes at every retrace.
  uint8_t palette[768];
  for (int i = 0; i < 247; ++i) {
    palette[i * 3] = uint8_t(i / 25), palette[i * 3 + 1] = uint8_t(i / 5), palette[i * 3 + 2] = uint8_t(i / 4);
  }
  for (int k = 1; k <= 9; ++k) {
    palette[(246 + k) * 3] = 0, palette[(246 + k) * 3 + 1] = uint8_t(4 * k),
                        palette[(246 + k) * 3 + 2] = uint8_t(7 * k);
  }

  const uint64_t start = offline::CurrentRetrace();
  // The music is at (5, 20) from the start; the overlay cue comes at retrace 40 and the scene ends
  // at retrace 60.
  SetMusicScript(CueScript(start, {{0, {5, 20}}, {40, kOverlayGoneCue}, {60, kIntroEndCue}}));

  const std::map<uint64_t, int32_t> countInFrame = {{1, 1200}, {2, 1232}, {3, 1264}, {4, 1295}, {5, 1326}, {6, 1356}};
  const std::map<uint64_t, int32_t> pulseInFrame = {{1, 2}, {2, 3}, {3, 5}, {4, 7}, {5, 8}, {6, 10}, {7, 12}};
  std::vector<uint8_t> spray(64000), previousSpray(64000);
  int merged = 0, copied = 0;
  WatchFrames(start, [&](uint64_t since, const uint8_t* screen, const uint8_t* dac) {
    // Waiting to show frame `since`, whose spray is in Buffer1.
    ASSERT_EQ(0, std::memcmp(dac, palette, 768)) << "at " << since;
    if (auto it = countInFrame.find(since); it != countInFrame.end()) {
      ASSERT_EQ(SprayCount, it->second) << "frame " << since;
    }
    if (auto it = pulseInFrame.find(since); it != pulseInFrame.end()) {
      ASSERT_EQ(PulseValue, it->second) << "frame " << since;
    }
    previousSpray.swap(spray);
    std::memcpy(spray.data(), FrameBytes(Buffer1), 64000);
    for (uint32_t k = 0; k < 64000; ++k) {
      ASSERT_LE(spray[k], 230) << k;
      if (k < 320 || k >= 63680) {
        ASSERT_EQ(spray[k], 0) << "rows 0 and 199, offset " << k;
      }
    }
    // At the first wait nothing has been shown yet, so the previous scene's 33 fills the screen.
    if (since == 1) {
      for (uint32_t k = 0; k < 64000; ++k) ASSERT_EQ(screen[k], 33) << k;
      return;
    }
    // Frame since - 1 is on the screen: under the overlay until (14, 0).
    if (since - 1 < 40) {
      ++merged;
      for (uint32_t k = 0; k < 64000; ++k) {
        // Overlay pixels, rings included, win; every other pixel shows the spray of the frame
        // before.
        ASSERT_EQ(screen[k], overlay[k] != 0 ? overlay[k] : previousSpray[k]) << "at " << since << ", offset " << k;
      }
    } else {
      ++copied;
      for (uint32_t k = 0; k < 64000; ++k) ASSERT_EQ(screen[k], previousSpray[k]) << "at " << since << ", offset " << k;
    }
  });
  RunPictureSprayScene();

  EXPECT_EQ(offline::CurrentRetrace() - start, 60u);
  // Frames 2 to 40 are merged under the overlay and frames 41 to 60 copied, 39 and 20 of them.
  EXPECT_EQ(merged, 39);
  EXPECT_EQ(copied, 20);
  // Rows 0 to 198 match the last spray; row 199 is not compared.
  EXPECT_EQ(0, std::memcmp(FrameBytes(Screen), FrameBytes(Buffer1), 63680));
  // The brightened source is what condenses: dim values tenfold, the others as they are.
  int bright = 0;
  for (uint32_t k = 320; k < 63680; ++k) bright += spray[k] > 59;
  EXPECT_GT(bright, 100);
}

}  // namespace
