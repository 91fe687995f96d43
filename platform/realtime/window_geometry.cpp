/*
 * Sizes and places the image in the window: the first window size, the centred 4:3 rectangle
 * within an output, and the whole-number enlargements made before the last smoothing step.
 */
#include "platform/realtime/window_geometry.h"

#include <algorithm>

namespace realtime {

namespace {

constexpr int kMinimumUnit = 160;  // 640x480 in units of 4x3

}  // namespace

int WholeFactor(int shown, int image, int largest) {
  // Rounds up: shown 1000 with image 320 gives 4, that is 1280.
  const int covering = (shown + image - 1) / image;
  return std::clamp(covering, 1, std::max(1, largest / image));
}

Size DefaultWindowSize(int desktopWidth, int desktopHeight) {
  // A 1920x1080 desktop gives min(384, 288) = 288, so 1152x864.
  const int unit = std::max(kMinimumUnit, std::min(desktopWidth * 8 / 10 / 4, desktopHeight * 8 / 10 / 3));
  return {unit * 4, unit * 3};
}

Rect AspectRect(int outputWidth, int outputHeight) {
  int width = outputWidth;
  int height = outputHeight;
  // Compared by cross-multiplying, so no division rounds the test.
  if (outputWidth * 3 > outputHeight * 4) {
    width = outputHeight * 4 / 3;  // too wide: bars left and right
  } else {
    height = outputWidth * 3 / 4;  // too tall: bars above and below
  }
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

Size PreScaledSize(int shownWidth, int shownHeight, int largest) {
  return {kScreenWidth * WholeFactor(shownWidth, kScreenWidth, largest),
          kScreenHeight * WholeFactor(shownHeight, kScreenHeight, largest)};
}

}  // namespace realtime
