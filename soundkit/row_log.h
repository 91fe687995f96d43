// The row starts that the audio thread publishes and the main flow reads: a ring of
// single 64-bit words, so an entry is never half written, and a check against the
// writer's count, so an entry overwritten while it was read is never taken. The
// writer never waits for the reader.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "soundkit/module_player.h"

class RowLog {
 public:
  static constexpr uint64_t kCapacity = 1024;

  // Forgets every entry; only while nothing publishes.
  void Reset();

  // The audio thread: a row began at output frame `start.frame`.
  void Publish(const RowStart& start);

  // The main flow: the newest row that began at or before `frame`. False when there is
  // none (nothing published yet at or before it).
  bool NewestAtOrBefore(uint64_t frame, RowStart* found) const;

 private:
  static uint64_t Pack(const RowStart& start);
  static RowStart Unpack(uint64_t word);

  std::atomic<uint64_t> begun_{0};      // entries whose write has begun
  std::atomic<uint64_t> published_{0};  // entries complete
  std::array<std::atomic<uint64_t>, kCapacity> slots_{};
};
