// Picture 5, the image that condenses out of the spray and stays at the end: a
// lighthouse on a cliff, its beams cutting through fog over the sea. It is light
// and dark only: values 0 to 23, which the scene multiplies by 10 and shows in its
// blue ramp (24 and 25 would look the same as 23). The spray shows about half of a
// value once it has condensed, so the fog glows bright and the land stands dark
// against it.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace {

constexpr int kLevels = 23;
constexpr double kHorizon = 122;
constexpr double kLampX = 232, kLampY = 59;

// The near cliff: a wall that drops into the sea left of x = 146, its top rising to
// the lighthouse; nothing of it stands further left.
double CliffTop(int x) {
  if (x < 146) return kHeight;
  const double rise = SmoothStep(146, 200, x);
  return kHorizon - 6 - rise * 19 + 3 * (FractalNoise(x / 14.0, 3, 17, 2) - 0.5) * rise;
}

double HeadlandTop(int x) {
  const double fall = SmoothStep(60, 150, x);
  return 106 + fall * 18 + 6 * (FractalNoise(x / 26.0, 5, 19, 2) - 0.5);
}

// A cone of light from the lamp along the angle; brightest on its axis and close in.
double Beam(double x, double y, double angle, double strength) {
  const double dx = Cos(angle), dy = Sin(angle);
  const double vx = x - kLampX, vy = (y - kLampY) * 1.2;
  const double along = vx * dx + vy * dy;
  if (along <= 0) return 0;
  const double across = std::abs(vx * dy - vy * dx);
  const double width = 4 + along * 0.22;
  if (across >= width) return 0;
  const double core = 1 - across / width;
  return strength * core * core / (1 + along / 150);
}

// The tower's outline at row y: its half width, or 0 where it has none.
double TowerHalfWidth(int y) {
  if (y >= 66 && y <= 100) return 5.0 + (y - 66) * 2.5 / 34;
  if (y >= 63 && y < 66) return 7.5;   // the gallery
  if (y >= 55 && y < 63) return 4.5;   // the lamp room
  if (y >= 49 && y < 55) return (y - 48) * 0.9;  // the roof
  return 0;
}

}  // namespace

Picture DrawSourcePicture(int detail) {
  Picture picture;
  // The file's own palette shows each value as the scene does: brightened by 10
  // and in the computed blues.
  for (int v = 0; v <= kSourceLargestValue; ++v) {
    const Rgb c = SprayColour(std::min(v * 10, 230));
    SetColour(picture, v, {c.r * 4, c.g * 4, c.b * 4});
  }
  const double texture = detail < 2 ? 1.0 : 0.4;

  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      double light;
      const double t = y / kHorizon;
      const double fogBand = std::max(0.0, 1 - std::abs(y - 112.0) / 14) * 0.16 +
                             std::max(0.0, 1 - std::abs(y - 136.0) / 10) * 0.1;
      const bool sky = y < kHorizon && y < HeadlandTop(x) && y < CliffTop(x);
      if (y >= CliffTop(x)) {
        // The near cliff: dark rock, a rim of lamp light along its top edge.
        const double rim = std::max(0.0, 1 - (y - CliffTop(x)) / 3) * SmoothStep(180, 232, x);
        light = 0.02 + 0.06 * texture * FractalNoise(x / 12.0, y / 6.0, 23, 2) + 0.5 * rim;
      } else if (y >= kHorizon) {
        // The sea: darkening towards the viewer, lit in broken streaks under the lamp
        // and the left beam.
        const double depth = (y - kHorizon) / (kHeight - kHorizon);
        light = 0.8 - 0.55 * depth + fogBand;
        const double swell = ValueNoise(x / 22.0, y * 0.7, 29);
        const double spread = 6 + depth * 40;
        const double column = std::max(0.0, 1 - std::abs(x - kLampX + 8) / spread);
        if (swell > 0.55 - 0.15 * texture) light += 0.5 * column * (1 - depth * 0.5);
        const double glint = std::max(0.0, 1 - std::abs(x - 70.0 - depth * 30) / (30 + 60 * depth));
        if (swell > 0.62) light += 0.18 * glint * texture;
      } else if (!sky) {
        // The far headland, pale in the fog.
        light = 0.4 + fogBand * 0.6;
      } else {
        light = 0.22 + 0.5 * t * t + fogBand;
      }

      // The tower stands in front of everything behind the cliff's edge.
      const double half = TowerHalfWidth(y);
      const bool inTower = half > 0 && std::abs(x + 0.5 - kLampX) < half;
      if (inTower) {
        const double side = (x + 0.5 - kLampX) / half;  // -1 left to 1 right
        if (y >= 55 && y < 63) {
          light = (y >= 57 && y < 62 && std::abs(side) < 0.8) ? 1.0 : 0.1;
        } else {
          const bool stripe = (y >= 74 && y < 80) || (y >= 87 && y < 93);
          light = 0.1 - 0.1 * side + (stripe ? 0.3 : 0.0);
          if (y < 55) light = 0.08;
        }
      } else if (sky || y < kHorizon) {
        if (sky) {
          light += Beam(x, y, kPi + 0.1, 0.8) + Beam(x, y, -0.22, 0.7);
        }
        const double dx = x - kLampX, dy = (y - kLampY) * 1.2;
        light += 0.8 / (1 + (dx * dx + dy * dy) / 120);
      }
      picture.At(x, y) = uint8_t(std::clamp<long>(std::lround(light * kLevels), 0, kLevels));
    }
  }
  return picture;
}

std::vector<std::string> CheckSourcePicture(const Picture& picture) {
  std::vector<std::string> broken;
  int tooBright = 0;
  bool used[256] = {};
  for (const uint8_t value : picture.pixels) {
    used[value] = true;
    if (value > kSourceLargestValue) ++tooBright;
  }
  if (tooBright > 0) {
    broken.push_back(std::to_string(tooBright) +
                     " pixels above 25, which the scene would not brighten");
  }
  int levels = 0;
  for (const bool u : used) levels += u;
  if (levels < 12) broken.push_back("only " + std::to_string(levels) + " levels of light");
  return broken;
}
