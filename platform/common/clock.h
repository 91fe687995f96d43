// The retrace and tick clocks of the PC stand-in, at the rates platform/pc.h gives.
// Every backend counts them with this arithmetic: the real-time and web ones on the
// monotonic clock from one starting moment, the offline one (and the web page's exact
// clock) by retraces alone. The arithmetic is exposed so that tests can check it for
// any elapsed time.
#pragma once

#include <cstdint>

namespace timing {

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
// The ticks due by the start of retrace `retrace`, for clocks that count retraces.
uint64_t TicksDueByRetrace(uint64_t retrace);

// The clock starts once: when the graphics begin, or at the first retrace wait if
// one comes before them.
void StartClock();
bool ClockStarted();
// Nanoseconds since the start; 0 before it.
int64_t ElapsedSinceStart();
// Sleeps until `elapsed` nanoseconds after the start (at once if that has passed).
void SleepUntilElapsed(int64_t elapsed);

}  // namespace timing
