// The frame of a song that plays on the clock alone, rendering nothing: with No Sound
// from its start, or from the frame last heard when the sound server went away.
#pragma once

#include <cstdint>

class SilentClock {
 public:
  // Frame `frame` of the song is heard at `atNs` on the steady clock; the song runs on
  // at `rate` frames a second.
  void Start(int64_t atNs, uint64_t frame, uint32_t rate);
  // The frame heard at `atNs`.
  uint64_t FrameAt(int64_t atNs);

 private:
  int64_t startNs_ = 0;
  uint32_t rate_ = 44100;
};
