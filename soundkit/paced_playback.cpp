#include "soundkit/paced_playback.h"

void PacedPlayback::Start(ModulePlayer* player, const RenderSettings& settings) {
  player->Start(settings);
  player_ = player;
  channels_ = settings.channels;
  rendered_ = 0;
  delivered_ = 0;
  pending_.clear();
  newest_ = SongPosition{0, 0};
}

SongPosition PacedPlayback::AdvanceTo(uint64_t frame, const Sink& sink) {
  // One read takes everything up to and including `frame`: that frame tells where the
  // song stands, and a row that begins exactly with it counts. Asked again at the
  // same clock, nothing more is read, so the reads follow the clock alone.
  if (rendered_ <= frame) {
    const size_t count = size_t(frame + 1 - rendered_);
    const size_t at = pending_.size();
    pending_.resize(at + count * channels_);
    newest_ = player_->RenderFrames(&pending_[at], count);
    rendered_ = frame + 1;
  }
  if (delivered_ < frame) {
    const size_t count = size_t(frame - delivered_);
    if (sink) sink(pending_.data(), count);
    pending_.erase(pending_.begin(), pending_.begin() + ptrdiff_t(count * channels_));
    delivered_ = frame;
  }
  return newest_;
}
