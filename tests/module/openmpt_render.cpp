/*
 * Reads a module file whole into memory and wraps a libopenmpt player in a RenderBlock. The
 * RenderBlock renders stereo float frames at kRenderRate and reports the order and row reached.
 * The player and its scratch buffer sit in shared pointers captured by the lambda, so every copy
 * of the callback shares one playback state.
 */
#include "openmpt_render.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include <libopenmpt/libopenmpt.hpp>

namespace module_test {

std::vector<char> ReadModuleFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

RenderBlock OpenmptRenderBlock(const std::vector<char>& moduleBytes) {
  auto module = std::make_shared<openmpt::module>(moduleBytes);
  module->set_repeat_count(-1);  // the intro's song loops for as long as it plays
  module->ctl_set_integer("dither", 0);
  auto buffer = std::make_shared<std::vector<float>>();
  return [module, buffer](std::size_t frames) {
    buffer->resize(2 * frames);
    std::size_t done = 0;
    while (done < frames) {
      // The read may return fewer frames than asked, so it resumes where the last read stopped; a
      // zero return means no progress, so it throws rather than spin.
      std::size_t got = module->read_interleaved_stereo(kRenderRate, frames - done, buffer->data() + 2 * done);
      if (got == 0) throw std::runtime_error("libopenmpt stopped playing");
      done += got;
    }
    return PlayPosition{module->get_current_order(), module->get_current_row()};
  };
}

}  // namespace module_test
