/*
 * Passes anchors from the output thread to the main flow under a sequence count. Publish makes the
 * count odd, stores the four fields, then makes it even. Read retries until it sees the same even
 * count on both sides of its loads. HeardAt extrapolates from that anchor at the rate given to
 * Reset.
 */
#include "soundkit/realtime/heard_clock.h"

#include <algorithm>
#include <chrono>

int64_t HeardClock::NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void HeardClock::Reset(uint32_t rate) {
  rate_ = rate;
  lastHeard_ = 0;
  // Zero means no anchor yet, so Read answers false until the next Publish.
  sequence_.store(0, std::memory_order_release);
}

void HeardClock::Publish(const HeardAnchor& anchor) {
  const uint64_t sequence = sequence_.load(std::memory_order_relaxed);
  sequence_.store(sequence + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  timeNs_.store(anchor.timeNs, std::memory_order_relaxed);
  frame_.store(anchor.frame, std::memory_order_relaxed);
  handedEnd_.store(anchor.handedEnd, std::memory_order_relaxed);
  running_.store(anchor.running, std::memory_order_relaxed);
  sequence_.store(sequence + 2, std::memory_order_release);
}

bool HeardClock::Read(HeardAnchor* anchor) const {
  for (;;) {
    const uint64_t before = sequence_.load(std::memory_order_acquire);
    if (before == 0) return false;
    if (before % 2 == 1) continue;  // being written this moment
    anchor->timeNs = timeNs_.load(std::memory_order_relaxed);
    anchor->frame = frame_.load(std::memory_order_relaxed);
    anchor->handedEnd = handedEnd_.load(std::memory_order_relaxed);
    anchor->running = running_.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence_.load(std::memory_order_relaxed) == before) return true;
  }
}

bool HeardClock::HeardAt(int64_t nowNs, uint64_t* frame) {
  HeardAnchor anchor;
  if (!Read(&anchor)) return false;
  const int64_t elapsedNs = anchor.running ? std::max<int64_t>(0, nowNs - anchor.timeNs) : 0;
  // At 44,100 Hz, 20 ms elapsed gives 20,000,000 × 44,100 / 1,000,000,000 = 882 frames.
  const int64_t since = int64_t(uint64_t(elapsedNs) * rate_ / 1000000000u);
  uint64_t heard = uint64_t(std::max<int64_t>(0, anchor.frame + since));
  // handedEnd - 1 is the last frame handed over, and the clock stops there until a newer anchor
  // comes.
  if (anchor.handedEnd > 0) heard = std::min(heard, anchor.handedEnd - 1);
  heard = std::max(heard, lastHeard_);
  lastHeard_ = heard;
  *frame = heard;
  return true;
}
