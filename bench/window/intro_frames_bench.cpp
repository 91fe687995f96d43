// The presentation step over the intro's own frames: every frame of a whole run (on the
// offline backend, with the capture's sound choice) drawn as the window draws it, only
// the rows that changed, into the 1440x1080 picture of a 1920x1080 screen in
// fullscreen, in the sharp look and in the CRT look. The figures: milliseconds a frame
// and the share of a core that drawing takes at 70 frames a second.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "driver/intro.h"
#include "platform/common/crt_look.h"
#include "platform/common/data_folder.h"
#include "platform/common/frame_image.h"
#include "platform/offline/offline.h"
#include "platform/pc.h"
#include "platform/realtime/sharp_scaler.h"

namespace {

constexpr int kWidth = 1440, kHeight = 1080;

struct Frame {
  std::vector<uint8_t> indices;
  std::array<uint32_t, 256> colours;
};
std::vector<Frame> frames;

void Keep(uint64_t, const uint8_t* screen, const uint8_t* dac) {
  Frame frame{std::vector<uint8_t>(screen, screen + kScreenBytes), {}};
  for (size_t i = 0; i < 256; ++i) frame.colours[i] = ExpandDacColour(dac + 3 * i);
  frames.push_back(std::move(frame));
}

// In the window, the display server reads each image out of the output on another
// core between frames: the next frame's writes find the output's lines in that core's
// caches. Another thread reads it here the same way, untimed.
class Reader {
 public:
  explicit Reader(const std::vector<uint32_t>& output) : output_(output), thread_([this] { Run(); }) {}
  ~Reader() {
    turn_.store(kEnd);
    thread_.join();
  }
  void ReadAll() {
    turn_.store(kRead);
    while (turn_.load() == kRead) {
    }
  }

 private:
  static constexpr int kWait = 0, kRead = 1, kEnd = 2;
  void Run() {
    for (;;) {
      const int turn = turn_.load();
      if (turn == kEnd) return;
      if (turn != kRead) continue;
      uint32_t sum = 0;
      for (const uint32_t pixel : output_) sum += pixel;
      benchmark::DoNotOptimize(sum);
      turn_.store(kWait);
    }
  }
  const std::vector<uint32_t>& output_;
  std::atomic<int> turn_{kWait};
  std::thread thread_;
};

template <typename Draw>
void DrawEveryFrame(benchmark::State& state, Draw draw) {
  std::vector<uint32_t> output(size_t(kWidth) * kHeight);
  Reader display(output);
  std::chrono::duration<double> spent{};
  for (auto _ : state) {
    for (const Frame& frame : frames) {
      display.ReadAll();
      const auto start = std::chrono::steady_clock::now();
      draw(frame, output.data());
      benchmark::ClobberMemory();
      spent += std::chrono::steady_clock::now() - start;
    }
  }
  // A frame's milliseconds, and its share of a core at 70 frames a second.
  const double perFrame = spent.count() / double(state.iterations() * frames.size());
  state.counters["ms_per_frame"] = perFrame * 1000;
  state.counters["core_percent"] = perFrame * 70 * 100;
}

void IntroFramesSharp(benchmark::State& state) {
  realtime::SharpScaler scaler({kWidth, kHeight});
  DrawEveryFrame(state, [&](const Frame& frame, uint32_t* output) {
    scaler.Draw(frame.indices.data(), frame.colours.data(), output, kWidth, false);
  });
}

void IntroFramesCrt(benchmark::State& state) {
  crt::CrtLook look(kWidth, kHeight);
  DrawEveryFrame(state, [&](const Frame& frame, uint32_t* output) {
    look.Draw(frame.indices.data(), frame.colours.data(), output, kWidth, false);
  });
}

}  // namespace

BENCHMARK(IntroFramesSharp)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(IntroFramesCrt)->Unit(benchmark::kMillisecond)->Iterations(2);

// The intro ends the program: the benchmarks run as it ends, over the frames it showed.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  UseOnlyDataFolder(EMBERFOG_RUN_DIR);
  offline::SetConsoleKeys("45nyy");
  offline::AddFrameListener(Keep);
  offline::SetExitHook([](int code) {
    if (code != 0) {
      std::fprintf(stderr, "intro_frames_bench: the intro ended with exit code %d\n", code);
      return;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  });
  RunIntro();
}
