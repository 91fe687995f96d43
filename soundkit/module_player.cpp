/*
 * Wraps a libopenmpt module so the kit can render it with its own gain and channel count and learn
 * which order position and row are playing. Start resets the render parameters and the row
 * tracking that RenderFrame, RenderFrames and RowStarts compare against. Read hides the song's end
 * by reading on past a single empty read.
 */
#include "soundkit/module_player.h"

#include <algorithm>
#include <ostream>

namespace {

constexpr int32_t kWidenedSeparationPercent = 200;
constexpr int32_t kNormalSeparationPercent = 100;

// The player's load messages are of no use to anyone watching the intro.
std::ostream& QuietLog() {
  // A stream with no buffer discards everything written to it.
  static std::ostream discard(nullptr);
  return discard;
}

}  // namespace

ModulePlayer::ModulePlayer(const std::vector<uint8_t>& file) : module_(file, QuietLog()) {}

void ModulePlayer::Start(const RenderSettings& settings) {
  settings_ = settings;
  module_.select_subsong(0);
  module_.ctl_set_text("play.at_end", "continue");
  module_.ctl_set_integer("dither", 0);
  module_.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 0);  // the player's own
  module_.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT,
                           settings.widened ? kWidenedSeparationPercent : kNormalSeparationPercent);
  module_.set_position_order_row(0, 0);
  frames_ = 0;
  // -1 matches no real position, so the first frame rendered after Start always reports a new row.
  position_ = -1;
  row_ = -1;
}

void ModulePlayer::Read(float* out, size_t count) {
  bool lastReadEmpty = false;
  while (count > 0) {
    const size_t got = settings_.channels == 1 ? module_.read(int32_t(settings_.rate), count, out)
                                               : module_.read_interleaved_stereo(int32_t(settings_.rate), count, out);
    // Two empty reads in a row mean the player has stopped for good; the rest of the buffer is
    // zeroed instead of looping forever.
    if (got == 0 && lastReadEmpty) {
      std::fill(out, out + count * settings_.channels, 0.0f);
      break;
    }
    lastReadEmpty = got == 0;
    out += got * settings_.channels;
    count -= got;
  }
}

SongPosition ModulePlayer::RenderFrames(float* out, size_t count) {
  Read(out, count);
  // The gain is applied after the read, over all count times channels floats.
  for (size_t i = 0; i < count * settings_.channels; ++i) out[i] *= settings_.gain;
  position_ = module_.get_current_order();
  row_ = module_.get_current_row();
  frames_ += count;
  return SongPosition{uint16_t(position_), uint16_t(row_)};
}

bool ModulePlayer::RenderFrame(float* out, RowStart* started) {
  Read(out, 1);
  for (uint8_t c = 0; c < settings_.channels; ++c) out[c] *= settings_.gain;

  const int32_t position = module_.get_current_order();
  const int32_t row = module_.get_current_row();
  const bool isNew = position != position_ || row != row_;
  if (isNew) {
    position_ = position;
    row_ = row;
    *started = RowStart{frames_, uint16_t(position), uint16_t(row)};
  }
  ++frames_;
  return isNew;
}

std::vector<RowStart> ModulePlayer::RowStarts(uint32_t rate, uint32_t step, uint64_t* passFrames) {
  Start(RenderSettings{rate, 1, 1.0f, false});
  // Only the timing matters: the cheapest resampling.
  module_.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
  std::vector<RowStart> starts;
  std::vector<float> samples(step);
  uint64_t frame = 0;
  // The first short read is the song's end; a song that never ends is cut at an hour.
  for (const uint64_t limit = uint64_t(rate) * 3600; frame < limit;) {
    const size_t got = module_.read(int32_t(rate), step, samples.data());
    if (got == 0) break;
    const int32_t position = module_.get_current_order();
    const int32_t row = module_.get_current_row();
    if (position != position_ || row != row_) {
      position_ = position;
      row_ = row;
      // The recorded frame is the first of the read in which the change was seen, so it is
      // accurate only to within step frames.
      starts.push_back(RowStart{frame, uint16_t(position), uint16_t(row)});
    }
    frame += got;
  }
  *passFrames = frame;
  return starts;
}
