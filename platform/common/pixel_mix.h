// Two 32-bit pixels mixed byte by byte, as the scalers mix the columns and rows across
// an edge between two source pixels.
#pragma once

#include <cstdint>

// `weight` / 256 of `b`: two bytes at a time in the halves of each word, which never
// carry into each other (255 * 256 < 65536).
inline uint32_t MixPixels(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t lowBytes = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const uint32_t highBytes = ((a >> 8 & 0x00FF00FFu) * keep + (b >> 8 & 0x00FF00FFu) * weight) & 0xFF00FF00u;
  return lowBytes | highBytes;
}

// The same with a weight of 128: the mean of each byte, rounded down.
inline uint32_t MeanOfPixels(uint32_t a, uint32_t b) { return (a & b) + ((a ^ b) >> 1 & 0x7F7F7F7Fu); }
