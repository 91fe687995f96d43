#include "soundkit/row_timeline.h"

#include <algorithm>

namespace {

// Rows begin on whole ticks. Read 8 frames at a time at 8,000 Hz, a row's start is
// found to the millisecond, and to the frame when the ticks are a multiple of 8 frames
// long (tempo 125: 160 frames); one pass of a two-minute song takes a few tens of
// milliseconds.
constexpr uint32_t kTimelineRate = 8000;
constexpr uint32_t kTimelineStep = 8;

}  // namespace

void RowTimeline::Build(ModulePlayer* player) {
  starts_ = player->RowStarts(kTimelineRate, kTimelineStep, &passFrames_);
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
