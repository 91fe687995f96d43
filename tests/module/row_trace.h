// Follows a module's playback row by row through any player: the player is a callback
// that renders the next block of audio and tells where the song stands afterwards.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace module_test {

struct PlayPosition {
  int order = 0;  // order position
  int row = 0;
};

// Renders the next `frames` frames and returns the position at the end of that block.
using RenderBlock = std::function<PlayPosition(std::size_t frames)>;

struct RowStart {
  int order = 0;
  int row = 0;
  // End of the first block after which the player stood on this row: the row began
  // within the block before this time.
  double seenBy = 0.0;
};

// Renders `seconds` of audio in blocks of `blockFrames` at `rate` frames a second and
// lists every row change, in playing order.
std::vector<RowStart> TraceRows(const RenderBlock& render, int rate, std::size_t blockFrames, double seconds);

}  // namespace module_test
