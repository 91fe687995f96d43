// A retrace's image as the monitor shows it: 320 x 200 RGB pixels from the screen's
// colour indices and the colour table's 6-bit components.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 200;

using RgbImage = std::vector<uint8_t>;  // 320 x 200 x 3

// 6-bit components become 8-bit ones as the DAC shows them: v << 2 | v >> 4.
RgbImage ExpandFrame(const uint8_t* screen, const uint8_t* dac);

// The frame as the video shows it at `width` x `height` (4:3, each at least the
// frame's): every pixel first becomes a whole block of ceil(width / 320) x
// ceil(height / 200) pixels, so no row or column is doubled where its neighbour is
// not; the blocks are then reduced to the final size by area, so pixels stay sharp.
RgbImage ScaleFrame(const RgbImage& rgb, int width, int height);

// A short, stable name for a run of bytes: FNV-1a over 8-byte little-endian words
// (the last one padded with zeros), with a final mix. `seed` chains runs together.
uint64_t HashBytes(const uint8_t* bytes, size_t count, uint64_t seed = 0xCBF29CE484222325ull);
