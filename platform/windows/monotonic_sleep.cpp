// Sleeping on Windows until a moment of the monotonic clock: a high-resolution waitable
// timer, set for what is left and set again until the moment has come (a plain Sleep
// wakes only on the system's 15.6 ms tick).
#include "platform/common/monotonic_sleep.h"

#include <windows.h>

#include <ctime>

namespace {

// Windows 10's flag for a timer that keeps its own resolution; older systems (and
// MinGW's headers) do not know it, and the plain timer is taken there.
constexpr DWORD kHighResolution = 0x00000002;

int64_t MonotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

HANDLE MakeTimer() {
  const HANDLE precise = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
  return precise != nullptr ? precise : CreateWaitableTimerW(nullptr, TRUE, nullptr);
}

}  // namespace

void SleepUntilMonotonic(int64_t wakeNanoseconds) {
  thread_local const HANDLE timer = MakeTimer();  // one for each thread that sleeps
  for (int64_t left = wakeNanoseconds - MonotonicNow(); left > 0; left = wakeNanoseconds - MonotonicNow()) {
    LARGE_INTEGER due;
    due.QuadPart = -((left + 99) / 100);  // relative, in 100 ns
    if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      Sleep(DWORD(left / 1'000'000 + 1));
      continue;
    }
    WaitForSingleObject(timer, INFINITE);
  }
}
