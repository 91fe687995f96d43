#include "effects/melting_disk.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "music/music.h"
#include "pictures/data_file.h"

DiffusionState DiffusionRandom;
uint8_t AspectTable[kAspectTableLength];
Palette RainbowPalette;

namespace {

// Fixed seeds: the disk and the whole melt are the same on every run.
constexpr DiffusionState kDiskSeed = {34786, 47371};
constexpr DiffusionState kMeltSeed = {47563, 2784};

constexpr int32_t kCentreX = 160;
constexpr int32_t kCentreY = 100;
constexpr uint16_t kDiskRadius = 104;
constexpr uint16_t kDiskBrightness = 155;  // added to the distance or the noise

constexpr uint32_t kMeltClearedBytes = 65535;  // the block's last byte is left alone
// Picture values that the melt shows through: 128 to 240, read as signed bytes.
constexpr int8_t kTransparentAbove = -16;

// The largest d with d * d <= s, one result bit at a time.
uint16_t IntegerSquareRoot(uint16_t s) {
  uint16_t root = 0;
  for (uint16_t bit = 0x80; bit != 0; bit = uint16_t(bit >> 1)) {
    const uint16_t trial = uint16_t(root | bit);
    if (uint32_t(trial) * trial <= s) root = trial;
  }
  return root;
}

void DrawNoiseDisk(uint8_t* disk) {
  DiffusionRandom = kDiskSeed;
  // One generator step for every pixel, drawn or not.
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      StepDiffusionRandom();
      if (int16_t(DiffusionRandom.a) > 0) continue;
      const uint16_t h = uint16_t(std::abs(x - kCentreX));
      const uint8_t v = AspectTable[std::abs(y - kCentreY)];
      const uint16_t d = IntegerSquareRoot(uint16_t(h * h + v * v));  // at most 40,000
      if (d > kDiskRadius) continue;
      // Distances 101 to 104 wrap to the dark values 0 to 3: the speckled rim.
      const uint16_t value = int16_t(DiffusionRandom.b) < 0 ? uint16_t(d + kDiskBrightness)
                                                            : uint16_t(DiffusionRandom.b + kDiskBrightness);
      disk[y * kScreenWidth + x] = uint8_t(value);
    }
  }
}

}  // namespace

void FillRainbowPalette() {
  // Entries 0 to 254 from three cosine waves; entry 255 stands apart.
  for (int i = 0; i < 255; ++i) {
    RainbowPalette[i * 3] = uint8_t(std::nearbyint(32.0 - 31.0 * std::cos(i / 16.0)));
    RainbowPalette[i * 3 + 1] = uint8_t(std::nearbyint(32.0 - 31.0 * std::cos(i / 24.0)));
    RainbowPalette[i * 3 + 2] = uint8_t(std::nearbyint(32.0 - 31.0 * std::cos(i / 12.0)));
  }
  RainbowPalette[255 * 3] = 62;
  RainbowPalette[255 * 3 + 1] = 0;
  RainbowPalette[255 * 3 + 2] = 0;
}

void FillAspectTable() {
  for (uint16_t i = 0; i < kAspectTableLength; ++i) {
    AspectTable[i] = uint8_t(i + (i + 2) / 5);
  }
}

void StepDiffusionRandom() {
  uint16_t a = DiffusionRandom.a;
  uint16_t b = DiffusionRandom.b;
  a ^= b;
  const uint16_t carry = uint16_t(a >> 15);
  a = uint16_t(a << 1);  // the top bit falls out
  b = uint16_t(b + carry);
  b ^= a;
  b = uint16_t((b << 8) | (b >> 8));  // high and low bytes exchanged
  DiffusionRandom = {a, b};
}

void SetupDiffusion(FrameBuffer buffer) {
  FillAspectTable();
  FillRainbowPalette();
  SetDacColours(0, RainbowPalette, 256);
  DrawNoiseDisk(FrameBytes(buffer));
  DiffusionRandom = kMeltSeed;
}

void DiffuseFrame(FrameBuffer buffer, uint16_t count) {
  uint8_t* melt = FrameBytes(buffer);
  for (uint16_t n = 0; n < count; ++n) {
    StepDiffusionRandom();
    // The byte a row below p takes the mean of its neighbours above, left, right and
    // below, less one: the noise blurs, spreads and fades. Offsets wrap in the block.
    const uint16_t p = DiffusionRandom.b;
    const uint16_t at = uint16_t(p + kScreenRowBytes);
    const uint32_t sum =
        uint32_t(melt[p]) + melt[uint16_t(at - 1)] + melt[uint16_t(at + 1)] + melt[uint16_t(at + kScreenRowBytes)];
    uint8_t mean = uint8_t(sum >> 2);
    if (mean != 0) --mean;
    melt[at] = mean;
  }
}

void LayPictureOverMelt() {
  const uint8_t* picture = FrameBytes(Buffer3);
  uint8_t* shown = FrameBytes(Buffer2);
  // The picture lands one pixel to the left; offset 0 keeps the melt's value.
  for (uint32_t i = 1; i <= kScreenBytes; ++i) {
    const uint8_t v = picture[i + 1];
    shown[i] = int8_t(v) > kTransparentAbove ? v : shown[i];
  }
}

void DrawMeltingDiskFrame() {
  DiffuseFrame(Buffer1, kDiffusionUpdatesPerFrame);
  CopyFrame(Buffer1, Buffer2);
  if (MusicReached(kMeltPictureCue)) LayPictureOverMelt();
}

void RunMeltingDiskScene() {
  ClearFrame(Buffer1, 0);
  ClearFrame(Buffer2, 0);
  ClearFrame(Buffer3, 0);
  LoadPicture(kMeltPictureLength, Buffer3);
  BlackPalette();
  std::memset(FrameBytes(Buffer1), 0, kMeltClearedBytes);
  SetupDiffusion(Buffer1);
  ClearFrame(Screen, 0);
  UploadPalette(223);

  // Sleeps a retrace between looks at the music: no busy waiting.
  while (!MusicReached(kMeltingDiskStartCue)) WaitVerticalRetrace();

  for (;;) {
    DrawMeltingDiskFrame();
    // At most one frame a retrace, so the melt runs at the same pace everywhere.
    WaitVerticalRetrace();
    CopyFrame(Buffer2, Screen);
    if (MusicReached(kMeltingDiskEndCue)) return;
  }
}
