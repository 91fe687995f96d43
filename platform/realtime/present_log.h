// A log of what the window put on the monitor, for measuring pacing and sync from
// outside: when EMBERFOG_PRESENT_LOG names a file, one line per present, the steady
// clock in nanoseconds, the retrace whose image was shown and when that retrace began.
#pragma once

#include <cstdint>

namespace realtime {

// Opens the log named by the environment, if any; called by the presenter thread.
void OpenPresentLog();
// Records that the image of `retrace` has just been presented.
void LogPresent(uint64_t retrace);
void ClosePresentLog();

}  // namespace realtime
