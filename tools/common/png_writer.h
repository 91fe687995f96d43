// Writes 8-bit RGB images as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `rgb` holds width x height pixels, three bytes each, row by row. Empty when the
// pixels cannot be compressed.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);
// The same as a file. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
