// One whole frame of each scene at its heaviest, and the smoothing pass alone. The
// display waits are left out: what is measured is the work between two retraces.
#include <benchmark/benchmark.h>

#include <cstring>

#include "display/frame_buffer.h"
#include "effects/melting_disk.h"
#include "effects/picture_spray.h"
#include "effects/point_cloud.h"
#include "effects/random.h"
#include "effects/smoothing.h"
#include "tests/support/scripted_kit.h"

namespace {

void PrepareBuffers() {
  static bool allocated = false;
  if (!allocated) {
    Buffer1 = AllocateFrameBuffer(kFrameBufferParagraphs);
    Buffer2 = AllocateFrameBuffer(kFrameBufferParagraphs);
    Buffer3 = AllocateFrameBuffer(kFrameBufferParagraphs);
    allocated = true;
  }
  BuildQuarterTable();
  for (FrameBuffer buffer : {Buffer1, Buffer2, Buffer3}) {
    uint8_t* bytes = FrameBytes(buffer);
    for (uint32_t i = 0; i < kBlockBytes; ++i) bytes[i] = uint8_t(NextRandom(256));
  }
}

void MusicAt(uint16_t position, uint16_t row) {
  SetMusicScript([=](uint64_t) { return MusicPosition{position, row}; });
}

void SmoothFrameAlone(benchmark::State& state) {
  PrepareBuffers();
  for (auto _ : state) {
    SmoothFrame(Buffer1);
    benchmark::DoNotOptimize(FrameBytes(Buffer1)[32000]);
  }
}
BENCHMARK(SmoothFrameAlone)->Unit(benchmark::kMicrosecond);

// 1,001 points and both picture bands.
void PointCloudFrame(benchmark::State& state) {
  PrepareBuffers();
  PointCount = 1001;
  InitPoints();
  MusicAt(2, 40);
  for (auto _ : state) {
    DrawPointCloudFrame();
    CopyFrame(Buffer2, Screen);
  }
  if (OverlayMode != 2) state.SkipWithError("the frames did not carry both bands");
}
BENCHMARK(PointCloudFrame)->Unit(benchmark::kMicrosecond);

// 5,000 updates and the picture transfer.
void MeltingDiskFrame(benchmark::State& state) {
  PrepareBuffers();
  SetupDiffusion(Buffer1);
  MusicAt(4, 20);
  for (auto _ : state) {
    DrawMeltingDiskFrame();
    CopyFrame(Buffer2, Screen);
  }
}
BENCHMARK(MeltingDiskFrame)->Unit(benchmark::kMicrosecond);

// 2,999 pairs and the merge with the overlay.
void PictureSprayFrame(benchmark::State& state) {
  PrepareBuffers();
  MusicAt(6, 0);
  for (auto _ : state) {
    SprayCount = kMostSprayPairs;
    DrawPictureSprayFrame();
    ShowPictureSprayFrame();
    GrowSprayCount();
  }
}
BENCHMARK(PictureSprayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
