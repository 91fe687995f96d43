// Picture 5, the image that condenses out of the spray and stays at the end: a
// lighthouse on a rocky headland at night, its lamp throwing two wide beams across a
// black sky, a small moon low on the left over a bank of fog on the sea.
//
// It is light and dark only: values 0 to 23, which the scene multiplies by 10 and
// shows in its blue ramp (24 and 25 would look the same as 23). Once condensed the
// spray shows about half of a value, smooths away anything a few pixels wide, and
// lifts every black with its dark points: the brightest it can show is a middling
// blue. So what must be seen is drawn large and at the top of the range, with near
// black round it: the tower, the lamp and the beams against the night sky. The fog,
// the moon and the sea stay low in the range, so they do not compete.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace {

constexpr double kBrightest = 23;
constexpr double kHorizon = 128;
constexpr double kLampX = 236, kLampY = 42;
constexpr double kMoonX = 56, kMoonY = 70, kMoonRadius = 12;

struct Point {
  double x, y;
};

// The height of the land at x along a polyline, for the columns it covers; below
// the picture elsewhere.
double Profile(const std::vector<Point>& points, double x) {
  if (x < points.front().x || x > points.back().x) return kHeight + 1;
  for (size_t i = 1; i < points.size(); ++i) {
    if (x <= points[i].x) {
      const double t = (x - points[i - 1].x) / (points[i].x - points[i - 1].x);
      return Mix(points[i - 1].y, points[i].y, t);
    }
  }
  return points.back().y;
}

// The headland: a broken rock face that steps down from the lighthouse's plateau
// into the sea, then a foreshore of boulders running out to the bottom left.
double HeadlandTop(double x) {
  static const std::vector<Point> outline = {
      {96, 200},  {104, 190}, {110, 187}, {116, 178}, {124, 175}, {130, 166},
      {136, 163}, {141, 150}, {147, 146}, {151, 134}, {155, 131}, {158, 118},
      {163, 115}, {166, 104}, {172, 101}, {176, 94},  {184, 92},  {190, 89},
      {205, 88},  {222, 86},  {250, 86},  {262, 84},  {290, 85},  {320, 83}};
  const double rough = x > 150 ? 1.6 : 2.4;
  return Profile(outline, x) + rough * (FractalNoise(x / 7.0, 0.5, 41, 2) - 0.5);
}

// Two rocks standing out in the sea, dark against the fog that lies on the water.
// Each is cut off where it stands in the water.
bool InStack(double x, double y) {
  static const std::vector<Point> tall = {
      {111, 142}, {113, 124}, {116, 110}, {119, 106}, {123, 108}, {126, 120}, {130, 142}};
  static const std::vector<Point> low = {
      {84, 136}, {87, 122}, {91, 118}, {95, 120}, {99, 136}};
  const double rough = 1.2 * (FractalNoise(x / 4.0, 2.5, 43, 2) - 0.5);
  return (y >= Profile(tall, x) + rough && y < 143) || (y >= Profile(low, x) + rough && y < 137);
}

// A low coast far away on the left, grey in the fog.
double FarCoastTop(double x) {
  return 117 + 8 * SmoothStep(10, 70, x) + 2.5 * (FractalNoise(x / 18.0, 7.5, 47, 3) - 0.5);
}

// The upper edge of the fog bank that lies low on the sea, rolling slowly; the slope
// of the headland stands out dark against it.
double FogTop(double x) {
  return 104 - 8 * SmoothStep(100, 190, x) + 8 * (FractalNoise(x / 40.0, 3.5, 53, 3) - 0.5);
}

// A wedge of light from the lamp along the angle, opening wide: full on its axis, a
// little weaker far out, with a soft rim.
double Beam(double x, double y, double angle, double spread) {
  const double dx = Cos(angle), dy = Sin(angle);
  const double vx = x - kLampX, vy = y - kLampY;
  const double along = vx * dx + vy * dy;
  if (along <= 0) return 0;
  const double across = std::abs(vx * dy - vy * dx);
  const double width = 3 + along * spread;
  const double edge = 1 - SmoothStep(width * 0.8, width, across);
  return edge * (1 - 0.4 * SmoothStep(0, 230, along));
}

// The tower at row y: its half width, or 0 where it has none.
double TowerHalfWidth(double y) {
  if (y >= 54 && y < 92) return 12 + (y - 54) * 5.0 / 38;  // the shaft, tapering up
  if (y >= 50 && y < 54) return 15;                         // the gallery
  if (y >= 35 && y < 50) return 10;                         // the lamp room
  if (y >= 25 && y < 35) return 1 + (y - 25);               // the roof
  return 0;
}

// Light on the tower: the lamp, a dark roof, the white shaft in the lamp's own glow,
// a little shaded on the right.
double Tower(double x, double y, double half) {
  if (y >= 35 && y < 50) return kBrightest;  // the lamp
  if (y < 35) return 2;                      // the roof
  const double side = (x - kLampX) / half;  // -1 left to 1 right
  return side < 0.35 ? kBrightest : 19;
}

// The keeper's house beside the tower, dark against the fog, with one lit window.
double House(double x, double y) {
  if (x < 250 || x >= 280 || y >= 88) return -1;
  const double roofTop = 70 + std::abs(x - 265) * 0.55;
  if (y < roofTop) return -1;
  if (x >= 257 && x < 264 && y >= 78 && y < 84) return kBrightest;
  return 0;
}

bool IsRock(double x, double y) { return y >= HeadlandTop(x) || InStack(x, y); }

// The blaze of the lamp, wider than its room.
bool InBlaze(double x, double y) {
  const double gx = x - kLampX, gy = y - kLampY;
  return gx * gx + gy * gy < 15 * 15;
}

// The lit tower below its roof, and the lamp's blaze.
bool InTowerOrLamp(double x, double y) {
  const double half = y >= 35 ? TowerHalfWidth(y) : 0;
  return (half > 0 && std::abs(x - kLampX) < half) || InBlaze(x, y);
}

double BeamLight(double x, double y) {
  return std::max(Beam(x, y, kPi + 0.22, 0.13), Beam(x, y, -0.16, 0.15));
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
  // Coarser details glitter less on the sea.
  const double glitter = 0.5 + 0.04 * std::min(detail, 3);

  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      double light;
      if (IsRock(px, py)) {
        light = 0;
      } else if (py >= kHorizon) {
        // The sea: dark, darker towards the viewer, with a broken path of moonlight
        // and surf along the rocks.
        const double depth = (py - kHorizon) / (kHeight - kHorizon);
        light = 4 - 3 * SmoothStep(0, 0.6, depth);
        const double path =
            1 - SmoothStep(6 + 20 * depth, 11 + 34 * depth, std::abs(px - kMoonX));
        const double swell = ValueNoise(px / (10 + 20 * depth), py / (1.5 + 3 * depth), 59);
        if (path > 0 && swell > glitter - 0.3 * path) light = 6 + 8 * path;
        const double reach = 4 + 4 * ValueNoise(px / 7.0, py / 4.0, 61);
        if (IsRock(px + reach, py) || IsRock(px - reach, py) || IsRock(px, py - reach * 0.6)) {
          light = 11;
        }
      } else if (py >= FarCoastTop(px)) {
        light = 4;  // the far coast, dark against the fog
      } else {
        // The sky: black, a little lighter low down, and the fog bank on the water.
        const double fog = SmoothStep(FogTop(px) - 4, FogTop(px) + 14, py);
        light = 1 + 3 * SmoothStep(50, 120, py) + 6 * fog;
        // The moon with a faint halo.
        const double mx = px - kMoonX, my = py - kMoonY;
        const double moon = std::sqrt(mx * mx + my * my);
        light = moon < kMoonRadius
                    ? 16  // well below the lamp
                    : light + 3 * (1 - SmoothStep(kMoonRadius, kMoonRadius + 8, moon));
        // The beams and a small glow round the lamp.
        light = std::max(light, kBrightest * BeamLight(px, py));
        const double lx = px - kLampX, ly = py - kLampY;
        light += 8 / (1 + (lx * lx + ly * ly) / 60);
      }
      const double half = TowerHalfWidth(py);
      if (half > 0 && std::abs(px - kLampX) < half) light = Tower(px, py, half);
      if (InBlaze(px, py)) light = kBrightest;
      const double house = House(px, py);
      if (house >= 0) light = house;
      picture.At(x, y) = uint8_t(std::clamp<long>(std::lround(light), 0, long(kBrightest)));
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

LighthouseRegions SourceLighthouseRegions() {
  // Kinds of pixel: the open sky and sea (with the fog and the moon), the two parts of
  // the lighthouse, and the land with the house, which is neither.
  enum Kind : uint8_t { kOpen, kTower, kBeams, kLand };
  std::vector<uint8_t> kind(kPixels);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      uint8_t k = kOpen;
      if (InTowerOrLamp(px, py)) {
        k = kTower;
      } else if (IsRock(px, py) || House(px, py) >= 0 || (py < kHorizon && py >= FarCoastTop(px))) {
        k = kLand;
      } else if (py < kHorizon && BeamLight(px, py) >= 0.5) {
        k = kBeams;
      }
      kind[y * kWidth + x] = k;
    }
  }
  // A pixel counts when no pixel of another kind lies within kMargin of it.
  constexpr int kMargin = 3;
  LighthouseRegions regions;
  for (int y = kMargin; y < kHeight - kMargin; ++y) {
    for (int x = kMargin; x < kWidth - kMargin; ++x) {
      const uint8_t k = kind[y * kWidth + x];
      bool clear = k != kLand;
      for (int dy = -kMargin; dy <= kMargin && clear; ++dy) {
        for (int dx = -kMargin; dx <= kMargin && clear; ++dx) {
          if (dx * dx + dy * dy <= kMargin * kMargin) clear = kind[(y + dy) * kWidth + x + dx] == k;
        }
      }
      if (!clear) continue;
      std::vector<int>& region = k == kTower ? regions.tower : k == kBeams ? regions.beams : regions.skyAndSea;
      region.push_back(y * kWidth + x);
    }
  }
  return regions;
}
