// The real-time clocks: the display retrace at exactly 70 Hz and the timer tick at
// 1,193,182 / 65,536 Hz, both counted on the monotonic clock from one starting moment.
// The arithmetic is exposed so that tests can check it for any elapsed time.
#pragma once

#include <cstdint>

namespace realtime {

constexpr uint64_t kRetracesPerSecond = 70;
constexpr uint64_t kTimerInputHz = 1193182;
constexpr uint64_t kTimerDivisor = 65536;
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

// Retrace k begins k / 70 s after the start (retrace 0 at the start itself): the
// retrace that has most recently begun at `elapsed` nanoseconds, and the first
// nanosecond of retrace k.
uint64_t RetraceAt(int64_t elapsed);
int64_t RetraceStart(uint64_t retrace);

// Tick k comes due k * 65,536 / 1,193,182 s after the start: the ticks due by
// `elapsed` nanoseconds, and the first nanosecond at which tick k is due.
uint64_t TicksDueBy(int64_t elapsed);
int64_t TickDue(uint64_t tick);

// The clock starts once: when the graphics begin, or at the first retrace wait if
// one comes before them.
void StartClock();
bool ClockStarted();
// Nanoseconds since the start; 0 before it.
int64_t ElapsedSinceStart();
// Sleeps until `elapsed` nanoseconds after the start (at once if that has passed).
void SleepUntilElapsed(int64_t elapsed);

}  // namespace realtime
