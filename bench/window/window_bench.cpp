// The presentation step of a window without a GPU: a whole new image (every row and
// colour changed) scaled on the CPU into the output, at the shown sizes of a 1280x1024
// screen and of a large one. Goal: at most 1 ns per output pixel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/realtime/sharp_scaler.h"

namespace {

void ScaleWholeImage(benchmark::State& state) {
  const realtime::Size shown{int(state.range(0)), int(state.range(1))};
  std::vector<uint8_t> indices(320 * 200);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i * 2654435761u >> 24);
  std::vector<uint32_t> colours(256);
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | i * 0x010305u;
  std::vector<uint32_t> output(size_t(shown.width) * size_t(shown.height));
  realtime::SharpScaler scaler(shown);
  for (auto _ : state) {
    // `everything`: the same work as for an image whose every row changed.
    scaler.Draw(indices.data(), colours.data(), output.data(), shown.width, true);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.counters["per_pixel"] = benchmark::Counter(
      double(output.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ScaleWholeImage)->Args({1280, 960})->Args({1920, 1440})->Unit(benchmark::kMicrosecond);

}  // namespace
