// Playback rendered on the calling thread, as far as a clock says has been heard: the
// offline output renders to the virtual clock, the No Sound device to the wall clock.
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
  // returns the row that frame belongs to: the newest row whose first frame is at or
  // before it. The frame itself is held back for the next call.
  RowStart AdvanceTo(uint64_t frame, const Sink& sink);

 private:
  void RenderNext();

  ModulePlayer* player_ = nullptr;
  uint8_t channels_ = 2;
  uint64_t delivered_ = 0;  // frames handed to the sink
  std::vector<float> ahead_;  // the one frame rendered and not yet handed on
  bool haveAhead_ = false;
  RowStart aheadRow_{};     // the row of that frame
  RowStart newestRow_{};    // the row of the newest frame rendered
  std::vector<float> batch_;
};
