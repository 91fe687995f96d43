#include "soundkit/row_timeline.h"

#include <algorithm>

namespace {

// Rows begin on whole ticks: at this rate a tick of any tempo up to 255 is at least
// 78 frames, and a row's start is found to the frame.
constexpr uint32_t kTimelineRate = 8000;

}  // namespace

void RowTimeline::Build(ModulePlayer* player) {
  starts_ = player->RowStarts(kTimelineRate, &passFrames_);
  if (starts_.empty()) starts_.push_back(RowStart{0, 0, 0});
  if (passFrames_ == 0) passFrames_ = 1;
}

SongPosition RowTimeline::At(uint64_t frame, uint32_t rate) const {
  const uint64_t at = frame * kTimelineRate / rate % passFrames_;
  auto after = std::upper_bound(starts_.begin(), starts_.end(), at,
                                [](uint64_t value, const RowStart& start) { return value < start.frame; });
  if (after != starts_.begin()) --after;
  return SongPosition{after->position, after->row};
}
