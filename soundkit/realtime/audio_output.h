// A real-time output: a stream to the machine's sound, filled on the output's own
// thread, which tells the heard clock where the handed frames are heard.
#pragma once

#include <cstddef>
#include <cstdint>

#include "soundkit/realtime/heard_clock.h"

struct StreamFormat {
  uint32_t rate;
  uint8_t channels;  // 1 or 2, interleaved
  uint8_t bits;      // 8: unsigned; 16: signed, machine byte order
};

// Renders `frames` frames into `bytes`; the first of them is output frame `first`.
// Runs on the output's thread.
using FillFunction = void (*)(uint8_t* bytes, size_t frames, uint64_t first);

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Opens the stream and starts it; false when it cannot be opened. The rate in
  // `format` becomes the output's own.
  virtual bool Open(StreamFormat* format, FillFunction fill, HeardClock* clock) = 0;
  // While held, the fill does not run.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // Stops at once: what the output still holds is dropped, not played out.
  virtual void Close() = 0;
  // True once the stream has broken off by itself (the sound server went away): the
  // fill runs no more and nothing more is heard. Any thread may ask.
  virtual bool Lost() const = 0;
};
