#include "pictures/pcx.h"

#include "display/palette.h"

namespace {

constexpr uint16_t kHeaderBytes = 128;
constexpr uint16_t kPaletteBytes = 768;
constexpr uint16_t kYminOffset = 6;
constexpr uint16_t kYmaxOffset = 10;
constexpr uint16_t kBytesPerLineOffset = 66;
constexpr uint8_t kRunMarker = 0xC0;

uint16_t ReadWord(const uint8_t* bytes, uint16_t offset) { return uint16_t(bytes[offset] | bytes[offset + 1] << 8); }

}  // namespace

void DecodePcx(FrameBuffer source, FrameBuffer destination, uint16_t length) {
  const uint8_t* src = FrameBytes(source);
  uint8_t* dst = FrameBytes(destination);

  // The palette is simply the last 768 bytes of the given length (offsets wrap
  // inside the block, as every source position does).
  for (uint16_t i = 0; i < kPaletteBytes; ++i) {
    PicturePalette[i] = src[uint16_t(length - kPaletteBytes + i)];
  }

  const uint16_t bytesPerLine = ReadWord(src, kBytesPerLineOffset);
  const uint8_t lineCount = uint8_t(ReadWord(src, kYmaxOffset) - ReadWord(src, kYminOffset) + 1);

  // Mended: pixel data that never completes its lines (an endless series of empty
  // runs, say) would keep the decoder reading on through the palette and round the
  // block. The data ends where the palette begins, so nothing is read from there on;
  // a valid image has completed its lines long before.
  const uint16_t dataEnd = length > kHeaderBytes + kPaletteBytes ? uint16_t(length - kPaletteBytes) : kHeaderBytes;

  uint16_t from = kHeaderBytes;
  uint16_t to = 0;
  for (uint8_t line = 0; line < lineCount; ++line) {
    uint16_t lineBytes = 0;
    while (lineBytes < bytesPerLine) {
      if (from >= dataEnd) return;
      const uint8_t code = src[from++];
      if ((code & kRunMarker) == kRunMarker) {
        // A run is written whole, also across the end of the line and across the
        // 64,000-byte limit: at most 63 bytes behind the image, inside the block.
        const uint8_t count = code & 0x3F;
        if (from >= dataEnd) return;
        const uint8_t value = src[from++];
        lineBytes = uint16_t(lineBytes + count);
        for (uint8_t i = 0; i < count; ++i) dst[to++] = value;
      } else {
        dst[to++] = code;
        lineBytes = uint16_t(lineBytes + 1);
      }
      if (to > kScreenBytes) return;
    }
  }
}
