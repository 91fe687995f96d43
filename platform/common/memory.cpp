// DOS memory: a handful of 64 KB blocks, each named by a segment, and the VGA
// memory at A000h.
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "platform/common/machine.h"
#include "platform/pc.h"

namespace {

constexpr int kBlockSlots = 9;  // segments 1000h to 9000h
constexpr uint32_t kBlockBytes = 65536;

std::array<std::unique_ptr<uint8_t[]>, kBlockSlots> blocks;
int requestsMade = 0;
int failingRequest = -1;

int SlotOf(uint16_t segment) { return (segment >> 12) - 1; }

}  // namespace

void SetFailingBlockRequest(int requestNumber) {
  failingRequest = requestNumber;
  requestsMade = 0;
}

bool DosAllocateBlock(uint16_t paragraphs, uint16_t* segment) {
  ++requestsMade;
  if (requestsMade == failingRequest || paragraphs > kBlockBytes / 16) return false;
  for (int slot = 0; slot < kBlockSlots; ++slot) {
    if (blocks[slot]) continue;
    // A whole 64 KB whatever was asked, so that 16-bit offsets stay inside.
    blocks[slot].reset(new (std::nothrow) uint8_t[kBlockBytes]());
    if (!blocks[slot]) return false;  // the machine's memory is short: DOS says no
    *segment = uint16_t((slot + 1) << 12);
    return true;
  }
  return false;
}

void DosFreeBlock(uint16_t segment) {
  const int slot = SlotOf(segment);
  if (slot >= 0 && slot < kBlockSlots) blocks[slot].reset();
}

uint8_t* SegmentMemory(uint16_t segment) {
  if (segment == kVgaSegment) return VgaMemory();
  const int slot = SlotOf(segment);
  return slot >= 0 && slot < kBlockSlots ? blocks[slot].get() : nullptr;
}
