/*
 * Converts a frame by expanding the 256 DAC colours once into an 8-bit table. It then looks up
 * each screen index in that table, writing R, G and B bytes for every pixel.
 */
#include "platform/common/frame_image.h"

#include "platform/pc.h"

RgbImage ExpandFrame(const uint8_t* screen, const uint8_t* dac) {
  uint8_t colours[256][3];
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 3; ++k) colours[i][k] = ExpandDacComponent(dac[i * 3 + k]);
  }
  RgbImage rgb(size_t(kScreenBytes) * 3);
  for (size_t p = 0; p < kScreenBytes; ++p) {
    const uint8_t* c = colours[screen[p]];
    rgb[p * 3] = c[0];
    rgb[p * 3 + 1] = c[1];
    rgb[p * 3 + 2] = c[2];
  }
  return rgb;
}
