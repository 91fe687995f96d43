#include "tools/capture/frame_image.h"

#include <cstring>

RgbImage ExpandFrame(const uint8_t* screen, const uint8_t* dac) {
  uint8_t colours[256][3];
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 3; ++k) {
      const uint8_t v = dac[i * 3 + k] & 0x3F;
      colours[i][k] = uint8_t(v << 2 | v >> 4);
    }
  }
  RgbImage rgb(size_t(kFrameWidth) * kFrameHeight * 3);
  for (int p = 0; p < kFrameWidth * kFrameHeight; ++p) {
    const uint8_t* c = colours[screen[p]];
    rgb[size_t(p) * 3] = c[0];
    rgb[size_t(p) * 3 + 1] = c[1];
    rgb[size_t(p) * 3 + 2] = c[2];
  }
  return rgb;
}

uint64_t HashBytes(const uint8_t* bytes, size_t count, uint64_t seed) {
  // A word at a time: hashing every frame must not cost more than drawing it.
  uint64_t hash = seed;
  for (size_t i = 0; i < count; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + i, count - i < 8 ? count - i : 8);
    hash = (hash ^ word) * 0x100000001B3ull;
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  return hash ^ (hash >> 33);
}
