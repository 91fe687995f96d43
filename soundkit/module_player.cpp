#include "soundkit/module_player.h"

#include <ostream>

namespace {

constexpr int32_t kWidenedSeparationPercent = 200;
constexpr int32_t kNormalSeparationPercent = 100;

// The player's load messages are of no use to anyone watching the intro.
std::ostream& QuietLog() {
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
  module_.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT,
                           settings.widened ? kWidenedSeparationPercent : kNormalSeparationPercent);
  module_.set_position_order_row(0, 0);
  frames_ = 0;
  position_ = -1;
  row_ = -1;
}

bool ModulePlayer::RenderFrame(float* out, RowStart* started) {
  // At the song's end a read gives nothing once; the next goes on from the start.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const size_t got = settings_.channels == 1
                           ? module_.read(int32_t(settings_.rate), 1, out)
                           : module_.read_interleaved_stereo(int32_t(settings_.rate), 1, out);
    if (got == 1) break;
    if (attempt == 1) {
      for (uint8_t c = 0; c < settings_.channels; ++c) out[c] = 0.0f;  // the player has stopped
    }
  }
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
