// The capture's scaler, as PNG pictures use it: each frame pixel shows in its own
// colour at its place, and no output pixel mixes more than the two nearest rows and
// columns of the frame, so pixels stay sharp at every 4:3 size.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/pc.h"
#include "tools/common/frame_scale.h"

namespace {

// Red tells the column, green the row: a pixel shown pure is known by its colour.
uint8_t ColumnRed(int x) { return uint8_t(x * 37 % 256); }
uint8_t RowGreen(int y) { return uint8_t(y * 53 % 256); }

RgbImage Pattern() {
  RgbImage rgb(size_t(kScreenWidth) * kScreenHeight * 3);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      uint8_t* p = &rgb[(size_t(y) * kScreenWidth + x) * 3];
      p[0] = ColumnRed(x);
      p[1] = RowGreen(y);
      p[2] = 99;
    }
  }
  return rgb;
}

bool Between(int value, int a, int b) { return std::min(a, b) <= value && value <= std::max(a, b); }

TEST(FrameScale, EveryPixelShowsPureAndNoneIsSmearedBeyondItsNeighbours) {
  const RgbImage frame = Pattern();
  for (const auto& [width, height] : {std::pair{640, 480}, {960, 720}, {1280, 960}, {1600, 1200}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const RgbImage scaled = ScaleFrame(frame, width, height);
    ASSERT_EQ(scaled.size(), size_t(width) * height * 3);
    auto at = [&](int x, int y) { return &scaled[(size_t(y) * width + x) * 3]; };

    int notPure = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const uint8_t* centre = at(int((x + 0.5) * width / kScreenWidth), int((y + 0.5) * height / kScreenHeight));
        if (centre[0] != ColumnRed(x) || centre[1] != RowGreen(y) || centre[2] != 99) ++notPure;
      }
    }
    EXPECT_EQ(notPure, 0) << "frame pixels not shown in their own colour at their centre";

    int smeared = 0;
    for (int y = 0; y < height; ++y) {
      // The frame rows this output row may touch: the one it starts in and the next.
      const int row = y * kScreenHeight / height, nextRow = std::min(row + 1, kScreenHeight - 1);
      for (int x = 0; x < width; ++x) {
        const int column = x * kScreenWidth / width, nextColumn = std::min(column + 1, kScreenWidth - 1);
        const uint8_t* p = at(x, y);
        if (!Between(p[0], ColumnRed(column), ColumnRed(nextColumn)) ||
            !Between(p[1], RowGreen(row), RowGreen(nextRow)) || p[2] != 99) {
          ++smeared;
        }
      }
    }
    EXPECT_EQ(smeared, 0) << "output pixels mixing more than neighbouring frame pixels";
  }
}

}  // namespace
