#include "pcx_encode.h"

#include <string>

namespace {

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  bytes[offset] = uint8_t(value & 0xFF);
  bytes[offset + 1] = uint8_t(value >> 8);
}

}  // namespace

std::vector<uint8_t> EncodeLines(const Picture& picture) {
  std::vector<uint8_t> code;
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* line = &picture.pixels[y * kWidth];
    int x = 0;
    while (x < kWidth) {
      int run = 1;
      while (x + run < kWidth && run < 63 && line[x + run] == line[x]) ++run;
      if (run == 1 && line[x] < 0xC0) {
        code.push_back(line[x]);
      } else {
        code.push_back(uint8_t(0xC0 | run));
        code.push_back(line[x]);
      }
      x += run;
    }
  }
  return code;
}

std::vector<uint8_t> EncodePcx(const Picture& picture, const std::vector<uint8_t>& lines, size_t length) {
  if (kPcxHeaderBytes + lines.size() + kPcxPaletteBytes > length) {
    Fail("encoded picture of " + std::to_string(lines.size()) + " bytes does not fit in " + std::to_string(length));
  }
  std::vector<uint8_t> bytes(length, 0);
  bytes[0] = 0x0A;                  // manufacturer: ZSoft
  bytes[1] = 5;                     // version 3.0 and later, with a 256-colour palette
  bytes[2] = 1;                     // run-length encoding
  bytes[3] = 8;                     // bits per pixel and plane
  PutWord(bytes, 4, 0);             // Xmin
  PutWord(bytes, 6, 0);             // Ymin
  PutWord(bytes, 8, kWidth - 1);    // Xmax
  PutWord(bytes, 10, kHeight - 1);  // Ymax
  PutWord(bytes, 12, 320);          // horizontal resolution (dpi)
  PutWord(bytes, 14, 200);          // vertical resolution
  bytes[65] = 1;                    // one plane
  PutWord(bytes, 66, kWidth);       // BytesPerLine
  PutWord(bytes, 68, 1);            // palette type: colour
  std::copy(lines.begin(), lines.end(), bytes.begin() + kPcxHeaderBytes);
  // Padding (zeros) stands between the lines and the marker; it is never decoded,
  // because every line is complete before it.
  const size_t marker = length - kPcxPaletteBytes;
  bytes[marker] = 0x0C;
  std::copy(picture.palette.begin(), picture.palette.end(), bytes.begin() + marker + 1);
  return bytes;
}
