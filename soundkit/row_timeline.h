// Where the song stands at any moment, without rendering it as it plays: the frame at
// which each row of one pass through the song begins, found once by a quick render at
// a low rate, to the millisecond. The song loops, so a moment past the end of the pass
// is taken modulo its length. For the No Sound device, whose song runs on the clock.
#pragma once

#include <cstdint>
#include <vector>

#include "soundkit/module_player.h"

class RowTimeline {
 public:
  // Renders one pass of the player's song; the player must then be started again.
  void Build(ModulePlayer* player);
  // The row heard `frame` frames after the song began, at `rate` frames a second.
  // Neither allocates nor waits.
  SongPosition At(uint64_t frame, uint32_t rate) const;

 private:
  std::vector<RowStart> starts_;  // frames at the timeline's own rate
  uint64_t passFrames_ = 0;
};
