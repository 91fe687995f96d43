// The frame of a song that plays on the clock alone, rendering nothing: with No Sound
// from its start, or from the frame last heard when the sound server went away. The
// moments asked about need not rise (each is the next retrace plus a present delay that
// can fall, from two clock reads), so, as the heard clock does, an answer is never
// behind an earlier one, and a moment before the start is the start.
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
  uint64_t startFrame_ = 0;
  uint32_t rate_ = 44100;
  uint64_t lastFrame_ = 0;
};
