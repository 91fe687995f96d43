// The presentation step of a window without a GPU: a whole new image (every row and
// colour changed) scaled on the CPU into the output, at the shown sizes of a 1280x1024
// screen and of a large one, in the sharp look and in the CRT look. Goals: at most 1 ns
// per output pixel sharp, 0.5 ns in the CRT look.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/common/crt_look.h"
#include "platform/realtime/sharp_scaler.h"

namespace {

// Every pixel of its own colour; or with `blocks`, blocks of 6x5 pixels in one colour,
// nearer the intro's pictures.
std::vector<uint8_t> Indices(bool blocks = false) {
  std::vector<uint8_t> indices(320 * 200);
  for (size_t i = 0; i < indices.size(); ++i) {
    indices[i] = blocks ? uint8_t(i % 320 / 6 * 7 + i / 320 / 5 * 13) : uint8_t(i * 2654435761u >> 24);
  }
  return indices;
}

std::vector<uint32_t> Colours() {
  std::vector<uint32_t> colours(256);
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | i * 0x010305u;
  return colours;
}

void CountPixels(benchmark::State& state, size_t pixels) {
  state.counters["per_pixel"] =
      benchmark::Counter(double(pixels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ScaleWholeImage(benchmark::State& state) {
  const realtime::Size shown{int(state.range(0)), int(state.range(1))};
  const std::vector<uint8_t> indices = Indices();
  const std::vector<uint32_t> colours = Colours();
  std::vector<uint32_t> output(size_t(shown.width) * size_t(shown.height));
  realtime::SharpScaler scaler(shown);
  for (auto _ : state) {
    // `everything`: the same work as for an image whose every row changed.
    scaler.Draw(indices.data(), colours.data(), output.data(), shown.width, true);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  CountPixels(state, output.size());
}
BENCHMARK(ScaleWholeImage)->Args({1280, 960})->Args({1920, 1440})->Unit(benchmark::kMicrosecond);

// The CRT look of a whole new image; with new colours too (a fade), every kind of row's
// colours are worked out again first.
void CrtWholeImage(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  const bool newColours = state.range(2) != 0;
  const std::vector<uint8_t> indices = Indices(state.range(3) != 0);
  std::vector<uint32_t> colours = Colours();
  std::vector<uint32_t> output(size_t(width) * size_t(height));
  crt::CrtLook look(width, height);
  for (auto _ : state) {
    if (newColours) colours[0] ^= 1;
    look.Draw(indices.data(), colours.data(), output.data(), width, true);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  CountPixels(state, output.size());
}
BENCHMARK(CrtWholeImage)
    ->ArgNames({"width", "height", "new_colours", "blocks"})
    ->Args({1280, 960, 0, 0})
    ->Args({1440, 1080, 0, 0})
    ->Args({1440, 1080, 0, 1})
    ->Args({1440, 1080, 1, 1})
    ->Args({1920, 1440, 0, 0})
    ->Args({1920, 1440, 1, 0})
    ->Args({1383, 1037, 1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
