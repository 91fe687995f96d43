// The progress line on standard error, when that is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

class Progress {
 public:
  explicit Progress(bool enabled);
  // Redrawn at most a few times a second.
  void Update(uint64_t frame, uint16_t position, uint16_t row);
  void Finish();

 private:
  bool enabled_;
  std::chrono::steady_clock::time_point start_, lastDrawn_;
};
