/*
 * Runs the third scene, where a picture is rebuilt from random samples under an outlined overlay.
 * RunPictureSprayScene turns the overlay picture into an outlined copy in Buffer3, brightens the
 * source picture in Buffer2, clears Buffer1 for the spray and loads a computed ramp and nine blues
 * into the colour table. Each frame, DrawPictureSprayFrame advances the pulse, writes SprayCount
 * pairs of pixels into Buffer1 (one copied from the source, one set to the pulse's dark value) and
 * smooths Buffer1. After the retrace, ShowPictureSprayFrame shows Buffer1 merged under the
 * overlay, or alone once the overlay cue has passed. GrowSprayCount then changes the count for the
 * next frame.
 */
#include "effects/picture_spray.h"

#include <cmath>
#include <cstring>

#include "display/palette.h"
#include "effects/random.h"
#include "effects/smoothing.h"
#include "music/music.h"
#include "pictures/data_file.h"

int32_t SprayCount;
int16_t SprayBias;
int32_t PulseClock;
int32_t PulseValue;
int32_t GrowthClock;

namespace {

constexpr uint8_t kOutlineColour = 247;

constexpr uint8_t kDimBelow = 26;  // source values 0 to 25 are brightened tenfold
constexpr uint8_t kBrightenFactor = 10;
constexpr uint8_t kSprayCap = 230;

constexpr uint16_t kSprayedPixels = 63360;  // rows 1 to 198, the smoothed ones
constexpr uint16_t kSprayOrigin = 320;

constexpr int32_t kStartingSprayCount = 1200;
constexpr int16_t kStartingSprayBias = 5;
constexpr int32_t kSprayCountCeiling = 3000;
constexpr int32_t kSprayCountAfterCeiling = 2800;

constexpr uint16_t kOverlayClearedStart = 60800;  // rows 190 to 199
constexpr uint16_t kOverlayClearedBytes = 3200;

// Entries 0 to 246 a dark ramp, 247 to 255 the blues of the picture and outline.
constexpr uint16_t kRampEntries = 247;
constexpr uint16_t kBlueEntries = 9;

void LoadComputedPalette() {
  uint8_t ramp[kRampEntries * 3];
  for (uint16_t i = 0; i < kRampEntries; ++i) {
    // Six-bit components rising at three rates: entry 100 gets (4, 20, 25).
    ramp[i * 3] = uint8_t(i / 25);
    ramp[i * 3 + 1] = uint8_t(i / 5);
    ramp[i * 3 + 2] = uint8_t(i / 4);
  }
  SetDacColours(0, ramp, kRampEntries);
}

void LoadBluePalette() {
  uint8_t blues[kBlueEntries * 3];
  for (uint16_t k = 1; k <= kBlueEntries; ++k) {
    blues[(k - 1) * 3] = 0;
    // Entries 247 to 255 grow brighter with k, ending at (0, 36, 63) for entry 255.
    blues[(k - 1) * 3 + 1] = uint8_t(4 * k);
    blues[(k - 1) * 3 + 2] = uint8_t(7 * k);
  }
  SetDacColours(uint8_t(kRampEntries), blues, kBlueEntries);
}

}  // namespace

void OutlinePicture(FrameBuffer source, FrameBuffer target) {
  const uint8_t* s = FrameBytes(source);
  uint8_t* t = FrameBytes(target);
  for (uint32_t i = 1; i <= kScreenBytes; ++i) {
    uint8_t b = s[i];
    if (b == 0) {
      // Linear neighbours, offsets wrapping inside the block; the sum wraps in 8 bits.
      const uint16_t at = uint16_t(i);
      const uint16_t above = uint16_t(at - kScreenRowBytes);
      const uint16_t below = uint16_t(at + kScreenRowBytes);
      const uint8_t sum = uint8_t(s[uint16_t(above - 1)] + s[above] + s[uint16_t(above + 1)] + s[uint16_t(below + 1)] +
                                  s[below] + s[uint16_t(below - 1)] + s[uint16_t(at + 1)] + s[uint16_t(at - 1)]);
      // The sum wraps in 8 bits, so two neighbours of 128 total 0 and the pixel stays 0.
      if (sum != 0) b = kOutlineColour;
    }
    t[i] = b;
  }
}

void BrightenSource() {
  uint8_t* source = FrameBytes(Buffer2);
  for (uint32_t i = 1; i <= kScreenBytes; ++i) {
    // For example, 25 becomes 250; values from 26 up are left as they are.
    if (source[i] < kDimBelow) source[i] = uint8_t(source[i] * kBrightenFactor);
  }
}

void AdvancePulse() {
  ++PulseClock;
  // nearbyint under the default rounding mode: to the nearest integer, halves to even.
  PulseValue = int32_t(std::nearbyint(std::fabs(50.0 * std::sin(PulseClock / 30.0))));
}

void SprayPoints() {
  const uint8_t* source = FrameBytes(Buffer2);
  uint8_t* spray = FrameBytes(Buffer1);
  const uint8_t dark = uint8_t(PulseValue);  // its low byte
  const int32_t pairs = SprayCount;
  for (int32_t n = 0; n < pairs; ++n) {
    const uint16_t p = uint16_t(NextRandom(kSprayedPixels) + kSprayOrigin);
    spray[p] = source[p] > kSprayCap ? kSprayCap : source[p];
    const uint16_t q = uint16_t(NextRandom(kSprayedPixels) + kSprayOrigin);
    spray[q] = dark;
  }
}

void DrawPictureSprayFrame() {
  AdvancePulse();
  SprayPoints();
  SmoothFrame(Buffer1);
}

void ShowPictureSprayFrame() {
  if (MusicReached(kOverlayGoneCue)) {
    CopyFrame(Buffer1, Screen);
  } else {
    MergeFrame(Buffer1, Buffer3, Screen);
  }
}

void GrowSprayCount() {
  const double g = GrowthClock;
  const double wave = 30.0 * std::sin(g / 30.0 + 2.0 * std::cos(g / 601.0));
  // At GrowthClock 0 the wave is 30·sin(2) ≈ 27.3, rounded to 27; with the starting bias of 5 the
  // count grows by 32.
  SprayCount += int32_t(std::nearbyint(wave)) + SprayBias;  // halves to even
  ++GrowthClock;
  if (SprayCount < 0) SprayCount = 0;
  if (SprayCount > kSprayCountCeiling) SprayCount = kSprayCountCeiling;
  // At the ceiling the steady thickening stops and the count falls back.
  if (SprayCount == kSprayCountCeiling) {
    SprayBias = 0;
    SprayCount = kSprayCountAfterCeiling;
  }
}

void RunPictureSprayScene() {
  LoadPicture(kOverlayPictureLength, Buffer3);
  UploadPalette(247);
  ClearFrame(Buffer2, 0);
  OutlinePicture(Buffer3, Buffer2);
  // The outlined overlay moves back into Buffer3 so that Buffer2 is free for the source picture.
  CopyFrame(Buffer2, Buffer3);
  LoadPicture(kSourcePictureLength, Buffer2);
  BrightenSource();
  SprayCount = kStartingSprayCount;
  LoadComputedPalette();
  SprayBias = kStartingSprayBias;
  ClearFrame(Buffer1, 0);
  LoadBluePalette();
  // Zeroing the overlay's bottom ten rows lets the merge show the spray there.
  std::memset(FrameBytes(Buffer3) + kOverlayClearedStart, 0, kOverlayClearedBytes);
  PulseClock = 0;
  GrowthClock = 0;

  for (;;) {
    DrawPictureSprayFrame();
    // Drawing happens before the retrace and the transfer to the screen after it.
    WaitVerticalRetrace();
    ShowPictureSprayFrame();
    GrowSprayCount();
    if (MusicReached(kIntroEndCue)) return;
  }
}
