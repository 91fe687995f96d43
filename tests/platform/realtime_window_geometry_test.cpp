#include <gtest/gtest.h>

#include "platform/realtime/window_geometry.h"

namespace {

using realtime::AspectRect;
using realtime::DefaultWindowSize;
using realtime::PreScaledSize;
using realtime::Rect;
using realtime::Size;

TEST(WindowGeometry, DefaultSizeIsTheLargest4By3WithinEightyPercentOfTheDesktop) {
  // clang-format off
  struct Case {
    Size desktop;
    Size window;
  } const cases[] = {
      {{1920, 1080}, {1152, 864}},   // limited by the height
      {{1280, 1024}, {1024, 768}},   // limited by the width
      {{3840, 2160}, {2304, 1728}},
      {{1024, 768}, {816, 612}},
      {{800, 600}, {640, 480}},
      {{640, 480}, {640, 480}},      // never below 640x480
      {{0, 0}, {640, 480}},          // desktop unknown
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultWindowSize(c.desktop.width, c.desktop.height), c.window)
        << c.desktop.width << "x" << c.desktop.height;
  }
}

TEST(WindowGeometry, ImageIsCentredAt4By3WithBlackBars) {
  struct Case {
    Size output;
    Rect shown;
  } const cases[] = {
      {{1024, 768}, {0, 0, 1024, 768}},
      {{1920, 1080}, {240, 0, 1440, 1080}},  // bars left and right
      {{1280, 1024}, {0, 32, 1280, 960}},    // bars above and below
      {{641, 480}, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AspectRect(c.output.width, c.output.height), c.shown) << c.output.width << "x" << c.output.height;
  }
}

TEST(WindowGeometry, PreScaleIsTheSmallestWholeFactorThatCoversEachDirection) {
  // Anything less and the final smooth scale would enlarge, smearing the pixels;
  // anything more and it would shrink by more than it must.
  for (int height = 1; height <= 2400; ++height) {
    const int width = height * 4 / 3;
    const Size pre = PreScaledSize(width, height, 16384);
    ASSERT_EQ(pre.width % 320, 0);
    ASSERT_EQ(pre.height % 200, 0);
    ASSERT_GE(pre.width, width);
    ASSERT_GE(pre.height, height);
    ASSERT_TRUE(pre.width == 320 || pre.width - 320 < width) << width;
    ASSERT_TRUE(pre.height == 200 || pre.height - 200 < height) << height;
  }
  EXPECT_EQ(PreScaledSize(1440, 1080, 16384), (Size{1600, 1200}));
  // Within the renderer's largest texture.
  EXPECT_EQ(PreScaledSize(7680, 5760, 4096), (Size{3840, 4000}));
}

}  // namespace
