#include "platform/common/clock.h"

#include <ctime>

#include "platform/common/monotonic_sleep.h"
#include "platform/pc.h"

namespace timing {

namespace {

// 128-bit products: a run of days in nanoseconds times the timer's input rate does
// not fit in 64 bits.
using Wide = unsigned __int128;

bool started = false;
int64_t startNanoseconds = 0;  // on CLOCK_MONOTONIC

int64_t MonotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

// a / b rounded up: the first whole nanosecond at or after an instant.
int64_t CeilDivide(Wide a, Wide b) { return int64_t((a + b - 1) / b); }

}  // namespace

uint64_t RetraceAt(int64_t elapsed) {
  if (elapsed < 0) return 0;
  return uint64_t(Wide(elapsed) * kRetracesPerSecond / kNanosecondsPerSecond);
}

int64_t RetraceStart(uint64_t retrace) { return CeilDivide(Wide(retrace) * kNanosecondsPerSecond, kRetracesPerSecond); }

uint64_t TicksDueBy(int64_t elapsed) {
  if (elapsed < 0) return 0;
  return uint64_t(Wide(elapsed) * kTimerInputHz / (Wide(kTimerDivisor) * kNanosecondsPerSecond));
}

int64_t TickDue(uint64_t tick) { return CeilDivide(Wide(tick) * kTimerDivisor * kNanosecondsPerSecond, kTimerInputHz); }

uint64_t TicksDueByRetrace(uint64_t retrace) {
  return retrace * kTimerInputHz / (uint64_t(kRetracesPerSecond) * kTimerDivisor);
}

void StartClock() {
  if (started) return;
  startNanoseconds = MonotonicNow();
  started = true;
}

bool ClockStarted() { return started; }

int64_t ElapsedSinceStart() { return started ? MonotonicNow() - startNanoseconds : 0; }

void SleepUntilElapsed(int64_t elapsed) { SleepUntilMonotonic(startNanoseconds + elapsed); }

}  // namespace timing
