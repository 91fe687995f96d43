/*
 * Converts full-scale float samples to 8-bit or 16-bit integer output.
 */
#include "soundkit/output_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void ConvertSamples(const float* samples, size_t count, uint8_t bits, uint8_t* out) {
  if (bits == 8) {
    for (size_t i = 0; i < count; ++i) {
      // For example, 0.5 becomes 64, then 192 after the offset.
      const long value = std::clamp(std::lrint(samples[i] * 128.0f), -128L, 127L);
      out[i] = uint8_t(value + 128);
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    // A sample of 1.0 gives 32768, which is clipped to 32767.
    const auto value = int16_t(std::clamp(std::lrint(samples[i] * 32768.0f), -32768L, 32767L));
    std::memcpy(out + 2 * i, &value, 2);
  }
}
