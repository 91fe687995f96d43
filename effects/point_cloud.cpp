#include "effects/point_cloud.h"

#include <cmath>
#include <cstring>

#include "display/palette.h"
#include "effects/random.h"
#include "effects/smoothing.h"
#include "music/music.h"
#include "pictures/data_file.h"

uint16_t PointCount;
int16_t PointX[kMaxPoints + 1];
int16_t PointY[kMaxPoints + 1];
int16_t DriftX[kDriftTableLength];
int16_t DriftY[kDriftTableLength];
int32_t DriftFrame;
uint16_t OverlayMode;

namespace {

// Where a point at (0, 0) lands: 100 rows down and 200 columns in.
constexpr uint16_t kDrawOrigin = 32200;
constexpr uint16_t kJitterRange = 3;

constexpr uint16_t kBandBytes = 16000;
constexpr uint16_t kBandSkip = 2;  // a band starts two bytes after its offset
constexpr uint16_t kTopBand = 0;
constexpr uint16_t kBottomBand = 47360;  // row 148
// The top band shows the picture moved up three rows and left two pixels.
constexpr uint16_t kTopBandSource = 962;

constexpr uint32_t kShadedFirst = 2;
constexpr uint32_t kShadedEnd = 64002;
constexpr uint32_t kFieldClearedBytes = 65000;
constexpr uint32_t kEdgeBytes = 1280;         // four rows
constexpr uint32_t kBottomEdgeStart = 62720;  // rows 196 to 199

constexpr uint16_t kPointsLostPerFrame = 5;

// DAC colours 0 to 8: the shades from near-black through teal and green to white.
constexpr uint8_t kCloudColours[9][3] = {
    {1, 1, 0},    {5, 11, 11},  {12, 24, 10}, {40, 46, 39}, {63, 63, 63},
    {63, 61, 63}, {59, 56, 63}, {63, 59, 63}, {63, 63, 63},
};

void PrepareBandsPicture() {
  SeekDataFile(kBandsPictureOffset);
  LoadPicture(kBandsPictureLength, Buffer3);
  // The ranges overlap; the move behaves as a copy through a temporary buffer.
  uint8_t* picture = FrameBytes(Buffer3);
  std::memmove(picture, picture + kTopBandSource, kBandBytes);
}

void ClearFieldEdges() {
  // No glow gathers along the field's top and bottom edges, which the filter never
  // rewrites, and the shown frame's top four rows stay black, band or not.
  std::memset(FrameBytes(Buffer1), 0, kEdgeBytes);
  std::memset(FrameBytes(Buffer2), 0, kEdgeBytes);
  std::memset(FrameBytes(Buffer1) + kBottomEdgeStart, 0, kEdgeBytes);
}

// Five points fewer a frame from the thinning cue on while six or more are left; then one.
void ThinOutPoints() {
  if (MusicReached(kThinningCue) && MusicReached(kSongUnderWayCue) && PointCount >= 6) {
    PointCount = uint16_t(PointCount - kPointsLostPerFrame);
  }
  if (PointCount < 6) PointCount = 1;
}

}  // namespace

void InitPoints() {
  // To the nearest integer, halves to even; no value lies near a tie anyway.
  for (uint16_t k = 0; k < kDriftTableLength; ++k) {
    DriftX[k] = int16_t(std::nearbyint(std::sin(k / 27.0) * 50.0 / 70.0));
    DriftY[k] = int16_t(std::nearbyint(std::sin(k / 21.0) * 50.0 / 60.0));
  }
  for (uint16_t i = 1; i <= PointCount; ++i) {
    PointX[i] = int16_t(NextRandom(500) + 100);
    PointY[i] = int16_t(NextRandom(600) + 100);
  }
}

void MovePoints() {
  uint8_t* field = FrameBytes(Buffer1);
  // The walk starts at phases of 132 and 107 but runs through 134 and 108 entries.
  uint16_t a = uint16_t(DriftFrame % 132);
  uint16_t b = uint16_t(DriftFrame % 107);
  const uint16_t n = PointCount;
  for (uint16_t i = 1; i <= n; ++i) {
    const uint16_t x = uint16_t(uint16_t(PointX[i]) + uint16_t(DriftX[a]));  // wraps
    const uint16_t y = uint16_t(uint16_t(PointY[i]) + uint16_t(DriftY[b]));
    PointX[i] = int16_t(x);
    PointY[i] = int16_t(y);
    const uint8_t value = uint8_t(y - x);
    const uint16_t dy = NextRandom(kJitterRange);
    const uint16_t dx = NextRandom(kJitterRange);
    // Anywhere in the 64 KB block, also behind the image, where it is never shown.
    const uint16_t offset = uint16_t(kScreenRowBytes * y + x + kDrawOrigin + kScreenRowBytes * dy + dx);
    field[offset] = value;
    if (++a == kDriftXLength) a = 0;
    if (++b == kDriftYLength) b = 0;
  }
  ++DriftFrame;
}

void ShadeField() {
  const uint8_t* field = FrameBytes(Buffer1);
  uint8_t* shown = FrameBytes(Buffer2);
  for (uint32_t k = kShadedFirst; k < kShadedEnd; ++k) shown[k] = uint8_t(field[k] >> 5);
}

void UpdateOverlayMode() {
  if (MusicReached(kTopBandCue)) OverlayMode = 1;
  if (MusicReached(kBottomBandCue)) OverlayMode = 2;
  if (MusicReached(kBandsGoneCue)) OverlayMode = 3;
  // At position 0 the later cues already hold; the cue at position 1 keeps them off.
  if (!MusicReached(kSongUnderWayCue)) OverlayMode = 0;
}

void OverlayBand(uint16_t start, FrameBuffer target) {
  const uint8_t* picture = FrameBytes(Buffer3);
  uint8_t* to = FrameBytes(target);
  // The band's offsets wrap inside the block: at most two runs, before and after.
  const uint16_t first = uint16_t(start + kBandSkip);
  const uint32_t beforeWrap = kBlockBytes - first;
  const uint32_t firstRun = beforeWrap < kBandBytes ? beforeWrap : kBandBytes;
  for (uint32_t k = first; k < first + firstRun; ++k) {
    to[k] = picture[k] != 0 ? picture[k] : to[k];
  }
  for (uint32_t k = 0; k < kBandBytes - firstRun; ++k) {
    to[k] = picture[k] != 0 ? picture[k] : to[k];
  }
}

void DrawPointCloudFrame() {
  MovePoints();
  SmoothFrame(Buffer1);
  ShadeField();
  UpdateOverlayMode();
  if (OverlayMode == 1 || OverlayMode == 2) OverlayBand(kTopBand, Buffer2);
  if (OverlayMode == 2) OverlayBand(kBottomBand, Buffer2);
  ClearFieldEdges();
}

void RunPointCloudScene() {
  ClearFrame(Screen, 0);
  PrepareBandsPicture();
  WaitVerticalRetrace();
  SetDacColours(0, &kCloudColours[0][0], 9);
  WaitVerticalRetrace();
  UploadPalette(191);
  InitPoints();
  std::memset(FrameBytes(Buffer1), 0, kFieldClearedBytes);
  std::memset(FrameBytes(Buffer2), 0, kFieldClearedBytes);
  OverlayMode = 0;

  for (;;) {
    DrawPointCloudFrame();
    // At most one frame a retrace, so the glow builds at the same pace everywhere.
    WaitVerticalRetrace();
    CopyFrame(Buffer2, Screen);
    ThinOutPoints();
    if (MusicReached(kPointCloudEndCue) && MusicReached(kSongUnderWayCue)) return;
  }
}
