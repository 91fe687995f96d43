// The window's icon as pixels. make-pictures draws them into a source of the build
// (window_icon_pixels.cpp) that includes this header, so both sides read one size.
#pragma once

#include <cstdint>

namespace realtime {

constexpr int kWindowIconSize = 64;
// kWindowIconSize rows of kWindowIconSize RGB pixels, top row first.
extern const uint8_t kWindowIconRgb[kWindowIconSize * kWindowIconSize * 3];

}  // namespace realtime
