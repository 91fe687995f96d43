// The in-memory form of a Scream Tracker 3 module, as the generator builds it and the
// writer saves it. Only what our song uses is modelled.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace music {

constexpr int kRowsPerPattern = 64;
constexpr int kMaxChannels = 16;

// Pattern note bytes: high nibble octave, low nibble semitone; two markers.
constexpr uint8_t kNoNote = 255;
constexpr uint8_t kNoteCut = 254;
constexpr uint8_t kNoVolume = 255;

// Effect letters as S3M numbers them (A = 1).
enum Command : uint8_t {
  kNoCommand = 0,
  kSetSpeed = 'A' - '@',
  kPatternBreak = 'C' - '@',
  kVolumeSlide = 'D' - '@',
  kPortaDown = 'E' - '@',
  kPortaUp = 'F' - '@',
  kTonePorta = 'G' - '@',
  kVibrato = 'H' - '@',
  kArpeggio = 'J' - '@',
  kRetrigger = 'Q' - '@',
  kSpecial = 'S' - '@',
  kSetTempo = 'T' - '@',
};

struct Cell {
  uint8_t note = kNoNote;
  uint8_t instrument = 0;  // 1-based; 0 keeps the channel's instrument
  uint8_t volume = kNoVolume;
  uint8_t command = kNoCommand;
  uint8_t info = 0;

  bool Empty() const { return note == kNoNote && instrument == 0 && volume == kNoVolume && command == kNoCommand; }
};

using Row = std::array<Cell, kMaxChannels>;
using Pattern = std::array<Row, kRowsPerPattern>;

struct Sample {
  std::string name;          // up to 27 characters
  std::vector<int16_t> pcm;  // mono, signed 16-bit
  bool looped = false;
  uint32_t loopBegin = 0;      // in samples
  uint32_t loopEnd = 0;        // one past the last looped sample
  uint32_t c2Speed = 8363;     // playback rate of note C-4, in Hz
  uint8_t defaultVolume = 64;  // 0 to 64
};

struct Channel {
  uint8_t pan = 8;  // 0 (left) to 15 (right)
};

struct Module {
  std::string title;  // up to 27 characters
  uint8_t globalVolume = 64;
  uint8_t masterVolume = 48;  // mixing volume, 16 to 127 (stereo flag added by the writer)
  uint8_t initialSpeed = 6;
  uint8_t initialTempo = 125;
  std::vector<Channel> channels;
  std::vector<uint8_t> orders;  // pattern numbers; the writer appends the end marker
  std::vector<Sample> samples;
  std::vector<Pattern> patterns;
};

}  // namespace music
