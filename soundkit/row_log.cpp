/*
 * Packs each row start into one 64-bit word and keeps it in a ring of kCapacity slots. Publish
 * raises begun_ before the slot write and published_ after it. NewestAtOrBefore scans back from
 * the newest complete entry. It gives up as soon as begun_ shows that the writer has lapsed the
 * slot it just read.
 */
#include "soundkit/row_log.h"

namespace {

// Frame in the low 40 bits (over 290 days at 44,100 Hz), order position in the next
// 16, row in the top 8.
constexpr uint64_t kFrameMask = (uint64_t(1) << 40) - 1;

}  // namespace

uint64_t RowLog::Pack(const RowStart& start) {
  // Example: frame 1000, position 3, row 5 packs to 1000 | 3<<40 | 5<<56. A frame above 40 bits
  // keeps only its low 40 bits, and a row above 255 only its low 8.
  return (start.frame & kFrameMask) | uint64_t(start.position) << 40 | uint64_t(start.row & 0xFF) << 56;
}

RowStart RowLog::Unpack(uint64_t word) {
  return RowStart{word & kFrameMask, uint16_t(word >> 40), uint16_t(word >> 56)};
}

void RowLog::Reset() {
  begun_.store(0, std::memory_order_relaxed);
  published_.store(0, std::memory_order_release);
}

void RowLog::Publish(const RowStart& start) {
  const uint64_t index = published_.load(std::memory_order_relaxed);
  begun_.store(index + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  slots_[index % kCapacity].store(Pack(start), std::memory_order_relaxed);
  published_.store(index + 1, std::memory_order_release);
}

bool RowLog::NewestAtOrBefore(uint64_t frame, RowStart* found) const {
  const uint64_t count = published_.load(std::memory_order_acquire);
  // With 1,500 published, only entries 476 to 1,499 still have slots.
  const uint64_t oldest = count > kCapacity ? count - kCapacity : 0;
  for (uint64_t index = count; index > oldest;) {
    --index;
    const uint64_t word = slots_[index % kCapacity].load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    // Entry `index` is overwritten once entry `index + kCapacity` has begun.
    if (begun_.load(std::memory_order_relaxed) > index + kCapacity) return false;
    const RowStart start = Unpack(word);
    if (start.frame <= frame) {
      *found = start;
      return true;
    }
  }
  return false;
}
