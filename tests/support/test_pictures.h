// Picture files for tests: PCX images encoded to an exact stored length, and a whole
// picture file of five of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TestImage {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(64000);  // 320 x 200
  std::array<uint8_t, 768> palette{};
};

// A 320 x 200 PCX image, run-length encoded line by line, padded between its pixel
// data and the 0Ch marker so that it takes exactly `length` bytes.
std::vector<uint8_t> EncodePcx(const TestImage& image, size_t length);

// Five images of the picture file's lengths: picture k (1 to 5) shows horizontal
// stripes of value 16k + row / 25 and has palette entries (k, i, 255 - i).
std::array<TestImage, 5> StripedPictures();

// Writes the five images, encoded to their lengths, back to back.
void WriteDataFile(const std::string& path, const std::array<TestImage, 5>& pictures);
