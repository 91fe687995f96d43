// The module played as the intro plays it, by the sound kit's own player: looping for
// as long as it plays, at 44.1 kHz and the intro's master volume.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "row_trace.h"

namespace module_test {

constexpr int kRenderRate = 44100;

std::vector<uint8_t> ReadModuleFile(const std::string& path);

// The returned callback owns its player.
RenderBlock KitPlayerRenderBlock(const std::vector<uint8_t>& moduleBytes);

}  // namespace module_test
