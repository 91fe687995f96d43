/*
 * Draws the progress line on standard error, only for a terminal and without quiet. FractionDone
 * measures the run against two limits, the music's last row and the last frame. Update redraws
 * over the same line with a carriage return.
 */
#include "tools/capture/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "music/cues.h"

namespace {

constexpr int kIntroLastRow = SongRowOf(kIntroEndCue);
constexpr int kBarWidth = 30;

}  // namespace

double FractionDone(const CaptureOptions& options, uint64_t frame, uint16_t position, uint16_t row) {
  int lastRow = kIntroLastRow;
  if (options.stopPosition) {
    const auto [stopPosition, stopRow] = *options.stopPosition;
    lastRow = std::min(lastRow, SongRowOf(stopPosition, stopRow));
  }
  // Each limit gives a share, and the larger counts: row 500 of 1000 and frame 300 of 1000 give
  // 0.5. A limit of 0 counts as all done, which also keeps the division away from zero.
  const double byMusic = lastRow == 0 ? 1 : SongRowOf(position, row) / double(lastRow);
  const uint64_t lastFrame = LastPossibleFrame(options);
  const double byFrames = lastFrame == 0 ? 1 : double(frame) / double(lastFrame);
  return std::clamp(std::max(byMusic, byFrames), 0.0, 1.0);
}

Progress::Progress(const CaptureOptions& options)
    : options_(options),
      enabled_(!options.quiet && ::isatty(STDERR_FILENO)),
      start_(std::chrono::steady_clock::now()),
      lastDrawn_(start_) {}

void Progress::Update(uint64_t frame, uint16_t position, uint16_t row) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  const double done = FractionDone(options_, frame, position, row);
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Too little done yet to tell how long the rest takes.
  char left[16] = "";
  // The time so far is scaled by what remains: 20 s at 0.25 done gives 20 × 0.75 / 0.25 = 60 s
  // left.
  if (done > 0.01) std::snprintf(left, sizeof left, "%4.0f s left", elapsed * (1 - done) / done);
  // At 0.5 done, int(0.5 × 30) = 15 of the 30 cells are '#'.
  const int filled = int(done * kBarWidth);
  char bar[kBarWidth + 1];
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = 0;
  std::fprintf(stderr, "\r[%s] frame %6llu  music %02u:%02u  %-11s ", bar, static_cast<unsigned long long>(frame),
               unsigned(position), unsigned(row), left);
}

void Progress::Finish() {
  if (enabled_) std::fputc('\n', stderr);
}
