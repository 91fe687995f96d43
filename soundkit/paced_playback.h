// Playback rendered on the calling thread, as far as a clock says has been heard: the
// offline output renders to the virtual clock, the web page's No Sound to the page's.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "soundkit/module_player.h"

class PacedPlayback {
 public:
  // Takes the frames rendered before `frame`: `count` frames of interleaved floats.
  using Sink = std::function<void(const float* frames, size_t count)>;

  // Starts the player; its frame 0 is the first that AdvanceTo hands on.
  void Start(ModulePlayer* player, const RenderSettings& settings);
  void Stop() { player_ = nullptr; }
  bool Playing() const { return player_ != nullptr; }

  // Renders through frame `frame`, hands the frames before it to `sink` (if any), and
  // returns where that frame stands: the newest row whose first frame is at or before
  // it. The frame itself is held back for the next call. The clock never goes back.
  SongPosition AdvanceTo(uint64_t frame, const Sink& sink);

 private:
  ModulePlayer* player_ = nullptr;
  uint8_t channels_ = 2;
  uint64_t rendered_ = 0;       // frames rendered
  uint64_t delivered_ = 0;      // frames handed to the sink
  std::vector<float> pending_;  // rendered, not yet handed on: from frame delivered_ on
  SongPosition newest_{};       // where the newest rendered frame stands
};
