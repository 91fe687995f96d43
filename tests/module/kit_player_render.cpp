/*
 * Reads a module file whole and wraps the sound kit's player in a callback. Each call renders the
 * requested frames into a shared buffer and returns the song position and row reached.
 */
#include "kit_player_render.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "soundkit/module_player.h"

namespace module_test {

std::vector<uint8_t> ReadModuleFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

RenderBlock KitPlayerRenderBlock(const std::vector<uint8_t>& moduleBytes) {
  auto player = std::make_shared<ModulePlayer>(moduleBytes);
  player->Start(RenderSettings{kRenderRate, 2, 63.0f / 64.0f, false});
  auto buffer = std::make_shared<std::vector<float>>();
  // The callback holds both shared pointers, so the player and its buffer live as long as any copy
  // of the callback.
  return [player, buffer](std::size_t frames) {
    // The buffer is resized on each call to two floats per frame, before the player writes into
    // it.
    buffer->resize(2 * frames);
    const SongPosition at = player->RenderFrames(buffer->data(), frames);
    return PlayPosition{at.position, at.row};
  };
}

}  // namespace module_test
