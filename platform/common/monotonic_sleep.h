// Sleeping until a moment of the monotonic clock (CLOCK_MONOTONIC, in nanoseconds):
// each system's own way to wake on time.
#pragma once

#include <cstdint>

void SleepUntilMonotonic(int64_t wakeNanoseconds);
