// The PCX decoder on any image the picture file can hold: 1 to 65,535 bytes in Buffer1.
// Whatever the bytes, the decoder writes nothing behind destination offset 64,062 and
// reads nothing outside the source block.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "display/frame_buffer.h"
#include "pictures/pcx.h"

namespace {

// A run may reach 63 bytes past the 64,000-byte limit, which it passes by one at most.
constexpr uint32_t kFurthestWrite = 64000 + 63;
constexpr uint8_t kUntouched = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0xFFFF) return 0;
  if (Buffer1 == 0) {
    Buffer1 = AllocateFrameBuffer(kFrameBufferParagraphs);
    Buffer2 = AllocateFrameBuffer(kFrameBufferParagraphs);
  }
  std::memcpy(FrameBytes(Buffer1), data, size);
  uint8_t* destination = FrameBytes(Buffer2);
  std::memset(destination, kUntouched, kBlockBytes);
  DecodePcx(Buffer1, Buffer2, uint16_t(size));
  for (uint32_t i = kFurthestWrite; i < kBlockBytes; ++i) {
    if (destination[i] != kUntouched) __builtin_trap();
  }
  return 0;
}
