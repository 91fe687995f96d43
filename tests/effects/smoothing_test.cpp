/*
 * Tests the frame smoothing and its lookup table. QuarterTable maps a sum to its quarter, kept in
 * eight bits. SmoothFrame rewrites the 320-by-200 image in place, in raster order, so each pixel
 * uses neighbours above and to the left that are already smoothed. Rows 0 and 199, and every byte
 * from offset 64,000 on, keep their values.
 */
#include "effects/smoothing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/effects/effects_harness.h"

namespace {

using SmoothFrameTest = EffectsTest;

// Rows are stored one after another, 320 bytes each, so (100, 100) is at offset 32,100.
uint8_t& Pixel(uint8_t* frame, int x, int y) { return frame[y * 320 + x]; }

TEST(QuarterTable, HoldsTheQuarterTruncatedToEightBits) {
  BuildQuarterTable();
  const struct {
    uint32_t sum;
    uint8_t quarter;
  } cases[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {1020, 255}, {1023, 255}, {1024, 0}};
  // A sum of 1024 gives 256, which does not fit in eight bits and wraps to 0.
  for (const auto& c : cases) EXPECT_EQ(QuarterTable[c.sum], c.quarter) << "sum " << c.sum;
}

TEST_F(SmoothFrameTest, SpreadsOneBrightPixelUpLeftAndTrailsDownRight) {
  uint8_t* frame = FrameBytes(Buffer1);
  Pixel(frame, 100, 100) = 255;
  SmoothFrame(Buffer1);

  // Traced: (100, 99) gets 255/4 = 63. (100, 100) then sums its smoothed up and left neighbours,
  // 63 + 63, and gets 31. (101, 100) sums 31 + 15 and gets 11.
  const struct {
    int x, y;
    uint8_t value;
  } expected[] = {
      {100, 99, 63}, {101, 99, 15},  {102, 99, 3},                   //
      {99, 100, 63}, {100, 100, 31}, {101, 100, 11}, {102, 100, 3},  //
      {99, 101, 15}, {100, 101, 11}, {101, 101, 5},  {102, 101, 2},  //
      {99, 102, 3},  {100, 102, 3},  {101, 102, 2},  {102, 102, 1},
  };
  std::vector<uint8_t> want(65536, 0);
  for (const auto& e : expected) Pixel(want.data(), e.x, e.y) = e.value;
  int total = 0;
  for (uint32_t i = 0; i < 65536; ++i) {
    EXPECT_EQ(frame[i], want[i]) << "offset " << i;
    total += frame[i];
  }
  EXPECT_EQ(total, 231);
}

TEST_F(SmoothFrameTest, TopAndBottomRowsFeedTheirNeighboursButKeepTheirValues) {
  uint8_t* frame = FrameBytes(Buffer1);
  std::memset(frame, 200, 320);              // row 0
  std::memset(frame + 199 * 320, 120, 320);  // row 199
  for (int pass = 0; pass < 3; ++pass) SmoothFrame(Buffer1);
  for (int x = 0; x < 320; ++x) {
    ASSERT_EQ(Pixel(frame, x, 0), 200);
    ASSERT_EQ(Pixel(frame, x, 199), 120);
    EXPECT_GT(Pixel(frame, x, 1), 0) << "column " << x;
    EXPECT_GT(Pixel(frame, x, 198), 0) << "column " << x;
  }
  // Nothing behind the image is touched.
  for (uint32_t i = 64000; i < 65536; ++i) ASSERT_EQ(frame[i], 0);
}

TEST_F(SmoothFrameTest, NeighboursWrapFromRowEndToNextRowStart) {
  uint8_t* frame = FrameBytes(Buffer1);

  // Column 0 brightens the last pixel of the row above: its right neighbour.
  Pixel(frame, 0, 100) = 255;
  SmoothFrame(Buffer1);
  // In memory, (0, 100) comes right after (319, 99), so it counts as its right neighbour: 255/4 =
  // 63.
  EXPECT_EQ(Pixel(frame, 319, 99), 63);

  // Column 319 brightens the first pixel of the row below: its left neighbour.
  std::memset(frame, 0, 65536);
  Pixel(frame, 319, 100) = 255;
  SmoothFrame(Buffer1);
  EXPECT_GT(Pixel(frame, 0, 101), 0);
}

}  // namespace
