// The offline output: no device. The music is rendered in lock-step with the virtual
// clock, floor(retrace * rate / 70) frames by each retrace since the clock began, and
// every frame can be taken by a sink (the capture tool writes them to a WAV file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace offline {

struct AudioFormat {
  uint32_t rate;
  uint8_t channels;  // 1 or 2, interleaved
  uint8_t bits;      // 8: unsigned; 16: signed, machine byte order
};

// Receives the output's frames in order, from KitInit on: silence while no module
// plays. Called at each retrace and when the music stops or the kit closes.
using AudioSink = std::function<void(const AudioFormat& format, const uint8_t* bytes, size_t frames)>;
void SetAudioSink(AudioSink sink);

// Whether an output can be opened; when not, detection finds No Sound and a card
// chosen by hand is a hardware failure. Open by default.
void SetOutputAvailable(bool available);

}  // namespace offline
