#include "tests/support/test_pictures.h"

#include <fstream>
#include <stdexcept>

#include "pictures/data_file.h"

namespace {

void PutWord(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = uint8_t(value);
  out[at + 1] = uint8_t(value >> 8);
}

}  // namespace

std::vector<uint8_t> EncodePcx(const TestImage& image, size_t length) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version
  out[2] = 1;     // run-length encoding
  out[3] = 8;     // bits per pixel
  PutWord(out, 8, 319);   // Xmax
  PutWord(out, 10, 199);  // Ymax
  out[65] = 1;            // planes
  PutWord(out, 66, 320);  // BytesPerLine
  for (int y = 0; y < 200; ++y) {
    const uint8_t* row = &image.pixels[size_t(y) * 320];
    for (int x = 0; x < 320;) {
      int run = 1;
      while (x + run < 320 && run < 63 && row[x + run] == row[x]) ++run;
      if (run > 1 || row[x] >= 0xC0) {
        out.push_back(uint8_t(0xC0 | run));
      }
      out.push_back(row[x]);
      x += run;
    }
  }
  if (out.size() + 769 > length) throw std::runtime_error("test image does not fit its length");
  out.resize(length - 769, 0);
  out.push_back(0x0C);
  out.insert(out.end(), image.palette.begin(), image.palette.end());
  return out;
}

std::array<TestImage, 5> StripedPictures() {
  std::array<TestImage, 5> pictures;
  for (int k = 1; k <= 5; ++k) {
    TestImage& image = pictures[k - 1];
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) image.pixels[size_t(y) * 320 + x] = uint8_t(16 * k + y / 25);
    }
    for (int i = 0; i < 256; ++i) {
      image.palette[i * 3] = uint8_t(k);
      image.palette[i * 3 + 1] = uint8_t(i);
      image.palette[i * 3 + 2] = uint8_t(255 - i);
    }
  }
  return pictures;
}

void WriteDataFile(const std::string& path, const std::array<TestImage, 5>& pictures) {
  static constexpr uint16_t kLengths[] = {kOpeningPictureLength, kBandsPictureLength,
                                          kMeltPictureLength, kOverlayPictureLength,
                                          kSourcePictureLength};
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 5; ++i) {
    const std::vector<uint8_t> bytes = EncodePcx(pictures[i], kLengths[i]);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
}
