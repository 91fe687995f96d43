// Picture 3, laid over the melting disk: a bare tree on a black hill, its branches
// against the disk as against a moon, embers drifting up, and a caption burning on
// the hill. 128 lets the disk show through; 0 covers it in black; 241 to 255 are the
// picture's own ember colours. The scene shows the picture one pixel to the left, so
// it is composed as seen and stored one pixel to the right.
#include <algorithm>
#include <cmath>

#include "lettering.h"
#include "pictures.h"

namespace {

constexpr uint8_t kTransparent = kMeltTransparentFirst;
constexpr int kOwnFirst = 241;
constexpr int kFirstUploaded = 223;
constexpr double kDiskCentreX = 160, kDiskCentreY = 100;

double HillTop(int x) {
  const double t = (x - 70) / 250.0;
  return 158 + 24 * t * t + 4 * (FractalNoise(x / 30.0, 0, 31, 2) - 0.5);
}

// A gnarled branch: it bends a little along its length and forks twice or thrice.
void GrowBranch(Field& tree, double x, double y, double angle, double length, double radius, int depth, uint32_t seed) {
  const int segments = 4;
  for (int s = 0; s < segments; ++s) {
    const double bend = (Random01(int(seed), s, 41) - 0.5) * 0.5;
    angle += bend;
    const double step = length / segments;
    const double nx = x + step * Cos(angle), ny = y - step * Sin(angle);
    const double nr = std::max(0.45, radius * 0.93);
    DrawLimb(tree, x, y, radius, nx, ny, nr);
    x = nx;
    y = ny;
    radius = nr;
  }
  if (depth == 0) return;
  const int forks = 2 + int(Hash(int(seed), depth, 43) % 2);
  for (int f = 0; f < forks; ++f) {
    const double spread = (f - (forks - 1) / 2.0) * 0.62 + (Random01(int(seed), f, 47) - 0.5) * 0.3;
    GrowBranch(tree, x, y, angle + spread, length * (0.62 + 0.12 * Random01(int(seed), f, 53)), radius * 0.66,
               depth - 1, seed * 7 + uint32_t(f) + 1);
  }
}

}  // namespace

Picture DrawMeltPicture(int detail) {
  Picture picture;
  const Ramp embers = AddRamp(picture, kOwnFirst, 15, {{96, 18, 6}, {200, 70, 10}, {255, 160, 36}, {255, 240, 190}});
  // The entries 223 to 240 are uploaded too but never used: transparent values.
  for (int i = kFirstUploaded; i < kOwnFirst; ++i) SetColour(picture, i, {0, 0, 0});

  Field silhouette;
  for (int x = 0; x < kWidth; ++x) {
    for (int y = 0; y < kHeight; ++y) silhouette.At(x, y) = Clamp01(y - HillTop(x) + 0.5);
  }
  // The trunk leans into the disk; its crown spreads over it.
  DrawLimb(silhouette, 80, 166, 9, 86, 128, 6);
  GrowBranch(silhouette, 86, 130, 1.3, 44, 6, 4, 3);
  GrowBranch(silhouette, 85, 140, 0.2, 32, 4.2, 3, 8);
  GrowBranch(silhouette, 84, 134, 2.2, 30, 3.6, 3, 19);
  if (detail < 2) GrowBranch(silhouette, 87, 124, 0.8, 30, 3.0, 3, 27);

  std::vector<uint8_t> screen(kPixels, kTransparent);
  for (int i = 0; i < kPixels; ++i) {
    if (silhouette.values[i] >= 0.5) screen[i] = 0;
  }

  // Embers drift up and to the right through the crown.
  const int emberCount = detail < 3 ? 34 : 16;
  for (int i = 0; i < emberCount; ++i) {
    const double t = Random01(i, 0, 61);
    const int x = int(70 + t * 190 + 24 * (Random01(i, 1, 61) - 0.5));
    const int y = int(150 - t * 120 + 30 * (Random01(i, 2, 61) - 0.5));
    if (x < 1 || x >= kWidth - 1 || y < 1 || y >= kHeight - 1) continue;
    const double heat = 0.5 + 0.5 * Random01(i, 3, 61);
    screen[y * kWidth + x] = Shade(embers, heat);
    if (heat > 0.75) {
      screen[(y + 1) * kWidth + x] = Shade(embers, heat - 0.45);
      screen[y * kWidth + x - 1] = Shade(embers, heat - 0.55);
    }
  }

  // The caption, on the hill below the disk.
  TextStyle caption;
  caption.unit = 2.0;
  caption.spacing = 1.8;
  Field letters = EmptyDistance();
  DrawCentredText(letters, "EMBERS IN THE FOG", caption, 183, 4);
  for (int y = 178; y < kHeight - 1; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double d = letters.At(x, y);
      if (d < 1.3) {
        screen[y * kWidth + x] = Shade(embers, 0.7 + 0.3 * BevelLight(letters, x, y));
      } else if (d < 3.2 && detail < 3) {
        screen[y * kWidth + x] = Shade(embers, 0.25 * (3.2 - d) / 1.9);
      }
    }
  }

  // Stored one pixel to the right of where it is seen; offset 0 is never shown.
  picture.pixels[0] = kTransparent;
  std::copy(screen.begin(), screen.end() - 1, picture.pixels.begin() + 1);
  return picture;
}

std::vector<std::string> CheckMeltPicture(const Picture& picture) {
  std::vector<std::string> broken;
  int rainbow = 0;
  for (const uint8_t value : picture.pixels) {
    if (value >= 1 && value < kMeltTransparentFirst) ++rainbow;
  }
  if (rainbow > 0) {
    broken.push_back(std::to_string(rainbow) +
                     " pixels use 1 to 127, which cover the disk in the scene's rainbow colours");
  }
  // The disk must read as a moon: most of it shows through, its centre included.
  int diskPixels = 0, diskShown = 0;
  for (int y = 13; y <= 187; ++y) {
    for (int x = 56; x <= 264; ++x) {
      const double nx = (x - kDiskCentreX) / 104.5, ny = (y - kDiskCentreY) / 87.5;
      if (nx * nx + ny * ny > 1) continue;
      ++diskPixels;
      const uint8_t value = picture.pixels[y * kWidth + x + 1];
      if (value >= kMeltTransparentFirst && value <= kMeltTransparentLast) ++diskShown;
    }
  }
  if (diskShown * 10 < diskPixels * 6) {
    broken.push_back("only " + std::to_string(diskShown) + " of " + std::to_string(diskPixels) +
                     " disk pixels show through");
  }
  int centreShown = 0;
  for (int y = -10; y <= 10; ++y) {
    for (int x = -12; x <= 12; ++x) {
      const uint8_t value = picture.pixels[(int(kDiskCentreY) + y) * kWidth + int(kDiskCentreX) + x + 1];
      if (value >= kMeltTransparentFirst && value <= kMeltTransparentLast) ++centreShown;
    }
  }
  if (centreShown * 4 < 21 * 25 * 3) broken.push_back("the disk's middle is mostly covered");
  return broken;
}
