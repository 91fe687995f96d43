// The module player: libopenmpt rendering one frame at a time, so that the first
// frame of every row is known exactly, or many at a time where only the row of the
// last frame matters.
#pragma once

#include <cstdint>
#include <libopenmpt/libopenmpt.hpp>
#include <vector>

// Where the song stands: an order position and a row.
struct SongPosition {
  uint16_t position;
  uint16_t row;
};

// A row began to play with this frame (counted from the start of playback).
struct RowStart {
  uint64_t frame;
  uint16_t position;  // order position
  uint16_t row;
};

struct RenderSettings {
  uint32_t rate;
  uint8_t channels;  // 1 or 2
  float gain;        // applied to every sample of the float render
  bool widened;      // surround: a stereo image twice as wide
};

class ModulePlayer {
 public:
  // Throws when the player cannot take the module.
  explicit ModulePlayer(const std::vector<uint8_t>& file);

  // Playback from order position 0, row 0 of subsong 0, going on from there when the
  // song ends, undithered.
  void Start(const RenderSettings& settings);

  // Renders the next frame into `out` (one float per channel, times the gain). Returns
  // true when a new row begins with this frame, and puts it in `started`.
  bool RenderFrame(float* out, RowStart* started);

  // Renders the next `count` frames in one read (interleaved, times the gain) and
  // returns where the last of them stands. The player's state after a read is that of
  // its last frame, however the frames were read.
  SongPosition RenderFrames(float* out, size_t count);

  // Renders one pass through the song, mono at `rate`, `step` frames a read, and
  // returns the frame at which each of its rows begins, as the first frame of the read
  // that began it; `passFrames` is the length of the pass. The player must be started
  // again afterwards.
  std::vector<RowStart> RowStarts(uint32_t rate, uint32_t step, uint64_t* passFrames);

 private:
  // Reads `count` frames; the end of the song gives one short read, and the reads go
  // on from its start. Silence once the player stops for good.
  void Read(float* out, size_t count);

  openmpt::module module_;
  RenderSettings settings_{};
  uint64_t frames_ = 0;
  int32_t position_ = -1;
  int32_t row_ = -1;
};
