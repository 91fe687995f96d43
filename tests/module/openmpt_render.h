// The module played by libopenmpt as a RenderBlock: looping forever, at 44.1 kHz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "row_timeline.h"

namespace module_test {

constexpr int kRenderRate = 44100;

std::vector<char> ReadModuleFile(const std::string& path);

// The returned callback owns its player.
RenderBlock OpenmptRenderBlock(const std::vector<char>& moduleBytes);

}  // namespace module_test
