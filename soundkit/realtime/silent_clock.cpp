#include "soundkit/realtime/silent_clock.h"

#include <algorithm>

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;

}  // namespace

void SilentClock::Start(int64_t atNs, uint64_t frame, uint32_t rate) {
  startNs_ = atNs;
  startFrame_ = frame;
  rate_ = rate;
  lastFrame_ = frame;
}

uint64_t SilentClock::FrameAt(int64_t atNs) {
  if (atNs > startNs_) {
    // Whole seconds apart from the rest, so that days of nanoseconds times the rate
    // cannot overflow.
    const uint64_t elapsed = uint64_t(atNs - startNs_);
    const uint64_t frames =
        elapsed / kNanosecondsPerSecond * rate_ + elapsed % kNanosecondsPerSecond * rate_ / kNanosecondsPerSecond;
    lastFrame_ = std::max(lastFrame_, startFrame_ + frames);
  }
  return lastFrame_;
}
