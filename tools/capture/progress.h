// The progress line on standard error, when that is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

#include "tools/capture/capture_options.h"

// How much of the run is done, from 0 to 1. A run ends at its last frame (a stop, or
// the --max-time cap) or when the music reaches its last row (the intro's end, or
// --stop-position), whichever comes first: the further of the two shares counts.
double FractionDone(const CaptureOptions& options, uint64_t frame, uint16_t position, uint16_t row);

class Progress {
 public:
  explicit Progress(const CaptureOptions& options);
  // Redrawn at most a few times a second.
  void Update(uint64_t frame, uint16_t position, uint16_t row);
  void Finish();

 private:
  const CaptureOptions& options_;
  bool enabled_;
  std::chrono::steady_clock::time_point start_, lastDrawn_;
};
