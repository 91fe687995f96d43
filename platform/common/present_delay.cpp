/*
 * Keeps the latest present delays in one shared record and publishes their median through an
 * atomic, which is all TypicalPresentDelay reads. UntilNextImagePutUp adds that median to the time
 * left before the next retrace.
 */
#include "platform/common/present_delay.h"

#include <algorithm>
#include <atomic>

#include "platform/common/clock.h"

namespace timing {

namespace {
PresentDelays delays;  // the window's presenter's, or the page's
std::atomic<int64_t> typical{0};
}  // namespace

void PresentDelays::Record(int64_t delayNs) {
  // The slots are reused in turn: the tenth delay overwrites slot 0, where the first was.
  latest_[count_ % kKept] = delayNs;
  ++count_;
}

int64_t PresentDelays::Typical() const {
  const size_t kept = std::min(count_, kKept);
  if (kept == 0) return 0;
  std::array<int64_t, kKept> sorted = latest_;
  // Only the filled slots are searched: with four delays recorded, index 2 is returned, the upper
  // of the two middle values.
  std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(kept / 2), sorted.begin() + ptrdiff_t(kept));
  return sorted[kept / 2];
}

void RecordPresentDelay(int64_t delayNs) {
  delays.Record(delayNs);
  typical.store(delays.Typical(), std::memory_order_relaxed);
}

void ForgetPresentDelays() {
  delays = PresentDelays{};
  typical.store(0, std::memory_order_relaxed);
}

int64_t TypicalPresentDelay() { return typical.load(std::memory_order_relaxed); }

int64_t UntilNextImagePutUp() {
  if (!ClockStarted()) return 0;
  const int64_t elapsed = ElapsedSinceStart();
  return RetraceStart(RetraceAt(elapsed) + 1) - elapsed + TypicalPresentDelay();
}

}  // namespace timing
