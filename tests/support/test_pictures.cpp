/*
 * Builds five 320x200 striped test images and writes them PCX-encoded, one after another, into one
 * data file.
 */
#include "tests/support/test_pictures.h"

#include <fstream>

#include "pcx_encode.h"
#include "pictures/data_file.h"

std::array<TestImage, 5> StripedPictures() {
  std::array<TestImage, 5> pictures;
  for (int k = 1; k <= 5; ++k) {
    TestImage& image = pictures[k - 1];
    for (int y = 0; y < 200; ++y) {
      // Eight bands of 25 rows each, in colours 16k to 16k + 7; picture 2, row 60 is colour 32 + 2
      // = 34.
      for (int x = 0; x < 320; ++x) image.At(x, y) = uint8_t(16 * k + y / 25);
    }
    for (int i = 0; i < 256; ++i) {
      // The red component is the picture's number, so even equal pixels differ between pictures.
      image.palette[i * 3] = uint8_t(k);
      image.palette[i * 3 + 1] = uint8_t(i);
      image.palette[i * 3 + 2] = uint8_t(255 - i);
    }
  }
  return pictures;
}

void WriteDataFile(const std::string& path, const std::array<TestImage, 5>& pictures) {
  static constexpr uint16_t kLengths[] = {kOpeningPictureLength, kBandsPictureLength, kMeltPictureLength,
                                          kOverlayPictureLength, kSourcePictureLength};
  // The file is truncated, so a longer file from an earlier run leaves no bytes behind.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 5; ++i) {
    // Each picture is encoded with its own length, taken from kLengths in data-file order.
    const std::vector<uint8_t> bytes = EncodePcx(pictures[i], EncodeLines(pictures[i]), kLengths[i]);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
}
