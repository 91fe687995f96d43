#include "effects/smoothing.h"

uint8_t QuarterTable[1025];

namespace {

constexpr uint16_t kFirstSmoothed = 320;   // row 1, column 0
constexpr uint16_t kLastSmoothed = 63679;  // row 198, column 319

}  // namespace

void BuildQuarterTable() {
  // 1,024 / 4 = 256 does not fit a byte and is kept as 0; the filter never reaches it.
  for (uint32_t s = 0; s <= 1024; ++s) QuarterTable[s] = uint8_t(s >> 2);
}

void SmoothFrame(FrameBuffer buffer) {
  uint8_t* b = FrameBytes(buffer);
  // In place and in increasing order: the left and upper neighbours already hold this
  // pass's values, the right and lower ones still the old. Neighbours are linear, so
  // column 0 reads the end of the row above and column 319 the start of the row below.
  // The left neighbour is carried in a register from pixel to pixel.
  uint32_t left = b[kFirstSmoothed - 1];
  for (uint32_t p = kFirstSmoothed; p <= kLastSmoothed; ++p) {
    const uint32_t sum = left + b[p - kScreenRowBytes] + b[p + 1] + b[p + kScreenRowBytes];
    left = QuarterTable[sum];
    b[p] = uint8_t(left);
  }
}
