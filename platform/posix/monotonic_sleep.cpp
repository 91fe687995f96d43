#include "platform/common/monotonic_sleep.h"

#include <cerrno>
#include <ctime>

void SleepUntilMonotonic(int64_t wakeNanoseconds) {
  constexpr int64_t kPerSecond = 1'000'000'000;
  const timespec at{time_t(wakeNanoseconds / kPerSecond), long(wakeNanoseconds % kPerSecond)};
  // An absolute deadline: a signal that interrupts the sleep does not stretch it.
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}
