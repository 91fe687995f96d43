// How long ffmpeg may take, the same on every system: a frame not taken within
// kLongestWriteMilliseconds, or an end not reached within the time given, gives it up.
#include "tools/capture/ffmpeg_process.h"

#include <chrono>
#include <cstdio>

#include "tools/capture/temporaries.h"

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point moment) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(moment - Clock::now()).count();
  return left < 0 ? 0 : int(left);
}

// A slice of the wait for ffmpeg's end: between two, Ctrl+C on Windows ends the run.
constexpr int kSliceMilliseconds = 200;

}  // namespace

bool FfmpegProcess::Write(const uint8_t* bytes, size_t count, std::string& how) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kLongestWriteMilliseconds);
  while (count > 0) {
    const int left = MillisecondsUntil(deadline);
    if (left == 0) {
      Stop();
      how = "took no frame for " + std::to_string(kLongestWriteMilliseconds / 1000) + " s and was stopped";
      return false;
    }
    // All the time left at once: a write cut short is written again, and not every
    // system can tell how much of it went through.
    const long written = WriteSome(bytes, count, left);
    if (written < 0) {
      how = "stopped taking frames";
      return false;
    }
    bytes += written;
    count -= size_t(written);
  }
  return true;
}

bool FfmpegProcess::Wait(double seconds, std::string& how) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    const int left = MillisecondsUntil(deadline);
    if (EndedWithin(left < kSliceMilliseconds ? left : kSliceMilliseconds, how)) return how.empty();
    temporaries::EndHereIfInterrupted();
    if (left == 0) {
      Stop();
      char limit[80];
      std::snprintf(limit, sizeof limit, "did not end within %g s (--max-time) and was stopped", seconds);
      how = limit;
      return false;
    }
  }
}
