#include "soundkit/realtime/silent_clock.h"

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

}  // namespace

void SilentClock::Start(int64_t atNs, uint64_t frame, uint32_t rate) {
  rate_ = rate;
  startNs_ = atNs - int64_t(frame * kNanosecondsPerSecond / rate);
}

uint64_t SilentClock::FrameAt(int64_t atNs) {
  return uint64_t(atNs - startNs_) * rate_ / kNanosecondsPerSecond;
}
