// The PCX form of a picture: a 128-byte header, run-length encoded lines, padding up
// to the stored length, the 0Ch marker and the 768-byte palette.
#pragma once

#include <cstdint>
#include <vector>

#include "raster.h"

constexpr size_t kPcxHeaderBytes = 128;
constexpr size_t kPcxPaletteBytes = 769;  // the marker and 256 entries

// The run-length code of the 200 lines: runs of up to 63 equal bytes as C0h + count
// and the value, each run within its line; a lone byte below C0h stands for itself.
std::vector<uint8_t> EncodeLines(const Picture& picture);

// The whole image taking exactly `length` bytes; the encoded lines must fit.
std::vector<uint8_t> EncodePcx(const Picture& picture, const std::vector<uint8_t>& lines, size_t length);
