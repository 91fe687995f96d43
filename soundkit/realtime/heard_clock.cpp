#include "soundkit/realtime/heard_clock.h"

#include <algorithm>
#include <chrono>

int64_t HeardClock::NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void HeardClock::Reset(uint32_t rate, uint64_t queuedFrames) {
  rate_ = rate;
  queuedFrames_ = queuedFrames;
  lastHeard_ = 0;
  sequence_.store(0, std::memory_order_release);
}

void HeardClock::Publish(const HandOver& handOver) {
  const uint64_t sequence = sequence_.load(std::memory_order_relaxed);
  sequence_.store(sequence + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  framesBefore_.store(handOver.framesBefore, std::memory_order_relaxed);
  frames_.store(handOver.frames, std::memory_order_relaxed);
  timeNs_.store(handOver.timeNs, std::memory_order_relaxed);
  sequence_.store(sequence + 2, std::memory_order_release);
}

bool HeardClock::Read(HandOver* handOver) const {
  for (;;) {
    const uint64_t before = sequence_.load(std::memory_order_acquire);
    if (before == 0) return false;
    if (before % 2 == 1) continue;  // being written this moment
    handOver->framesBefore = framesBefore_.load(std::memory_order_relaxed);
    handOver->frames = frames_.load(std::memory_order_relaxed);
    handOver->timeNs = timeNs_.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence_.load(std::memory_order_relaxed) == before) return true;
  }
}

bool HeardClock::HeardAt(int64_t nowNs, uint64_t* frame) {
  HandOver handOver;
  if (!Read(&handOver)) return false;
  // At the hand-over the device was starting the oldest of the frames it still held.
  const uint64_t elapsedNs = uint64_t(std::max<int64_t>(0, nowNs - handOver.timeNs));
  const uint64_t since = elapsedNs * rate_ / 1000000000u;
  const uint64_t start = handOver.framesBefore + since;
  uint64_t heard = start >= queuedFrames_ ? start - queuedFrames_ : 0;
  const uint64_t handedEnd = handOver.framesBefore + handOver.frames;
  if (handedEnd > 0) heard = std::min(heard, handedEnd - 1);
  heard = std::max(heard, lastHeard_);
  lastHeard_ = heard;
  *frame = heard;
  return true;
}
