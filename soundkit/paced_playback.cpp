#include "soundkit/paced_playback.h"

void PacedPlayback::Start(ModulePlayer* player, const RenderSettings& settings) {
  player->Start(settings);
  player_ = player;
  channels_ = settings.channels;
  delivered_ = 0;
  ahead_.assign(channels_, 0.0f);
  haveAhead_ = false;
  newestRow_ = RowStart{0, 0, 0};
}

void PacedPlayback::RenderNext() {
  RowStart started;
  if (player_->RenderFrame(ahead_.data(), &started)) newestRow_ = started;
  aheadRow_ = newestRow_;
  haveAhead_ = true;
}

RowStart PacedPlayback::AdvanceTo(uint64_t frame, const Sink& sink) {
  // Frames are rendered strictly in order, one read each: the read schedule never
  // depends on when the clock is asked.
  batch_.clear();
  while (delivered_ < frame) {
    if (!haveAhead_) RenderNext();
    if (sink) batch_.insert(batch_.end(), ahead_.begin(), ahead_.end());
    haveAhead_ = false;
    ++delivered_;
  }
  if (sink && !batch_.empty()) sink(batch_.data(), batch_.size() / channels_);
  if (!haveAhead_) RenderNext();
  return aheadRow_;
}
