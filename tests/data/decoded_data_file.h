// The generated picture file, read and decoded picture by picture with the intro's
// own decoder, as the scenes load it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedPicture {
  std::vector<uint8_t> stored;         // the picture's bytes as they stand in the file
  std::vector<uint8_t> block;          // the whole destination block after the decode
  std::array<uint8_t, 768> palette{};  // PicturePalette after the decode
};

// The value that the destination block holds before a decode, so that bytes the
// decoder never reaches can be told apart.
constexpr uint8_t kUntouched = 0xEE;

// Reads the whole file; empty when it cannot be read.
std::vector<uint8_t> ReadDataFile(const std::string& path);
// Decodes the five pictures of `file` (which must hold all of them) in file order.
std::vector<DecodedPicture> DecodeDataFile(const std::vector<uint8_t>& file);
