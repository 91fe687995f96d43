// Picture 5, the image that condenses out of the spray and stays at the end: a broad,
// tapering lighthouse with one band, on a headland at night, its lamp room set apart
// under a pointed roof and over a gallery, throwing two wedges of light across a black
// sky, the sea below with a few lit crests.
//
// It is light and dark only: values 0 to 23, which the scene multiplies by 10 and
// shows in its blue ramp (24 and 25 would look the same as 23). Once condensed the
// spray shows about half of a value, smooths away anything a few pixels wide and
// lifts every black with its dark points, and at the end of the song its points are
// few: the brightest it can show is a middling blue. So the picture is a silhouette
// of a few large shapes: the tower, the lamp and the beams at the top of the range
// and wide enough to reach it, the headland in half light, the sky and sea near black;
// what parts them is a dark gap several pixels wide, as anything thinner melts away.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace {

constexpr double kBrightest = 23;
constexpr double kTowerX = 206;
constexpr double kLampX = kTowerX, kLampY = 38;
// The beams start this far from the lamp, so the lamp room keeps its own outline.
constexpr double kBeamGap = 24;
constexpr double kHorizon = 158;

struct Point {
  double x, y;
};

// The height of a polyline at x, for the columns it covers; below the picture
// elsewhere.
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

// The headland: a cliff that falls from the lighthouse's plateau to the sea on the
// left, broad enough to read as land under the tower.
double HeadlandTop(double x) {
  static const std::vector<Point> outline = {{84, 200},  {100, 176}, {120, 166}, {136, 152},
                                             {156, 146}, {262, 144}, {320, 140}};
  return Profile(outline, x) + 2.0 * (FractalNoise(x / 9.0, 0.5, 41, 2) - 0.5);
}

// The tower at row y: its half width, or 0 where it has none.
double TowerHalfWidth(double y) {
  if (y >= 62 && y < 152) return 14 + (y - 62) * 16.0 / 90;  // the shaft, tapering up
  if (y >= 51 && y < 62) return 22;                          // the gallery
  if (y >= 24 && y < 51) return 13;                          // the lamp room and its seams
  if (y >= 8 && y < 24) return 2 + (y - 8) * 16.0 / 16;      // the roof
  return 0;
}

// The dark seams under the roof and over the gallery that set the lamp room apart,
// wide enough to outlast the smoothing.
bool InSeam(double y) { return (y >= 24 && y < 30) || (y >= 46 && y < 51); }

// The shaft's one broad band, in half light so that the tower keeps its outline.
bool InBand(double y) { return y >= 92 && y < 114; }

// A wedge of light from the lamp along the angle, opening wide and at full light to
// its far end so that it holds the top of the range, from kBeamGap out.
double Beam(double x, double y, double angle, double spread) {
  const double dx = Cos(angle), dy = Sin(angle);
  const double vx = x - kLampX, vy = y - kLampY;
  const double along = vx * dx + vy * dy;
  if (along <= 0) return 0;
  const double across = std::abs(vx * dy - vy * dx);
  const double width = 1 + along * spread;
  return (1 - SmoothStep(width - 2, width, across)) * SmoothStep(kBeamGap - 2, kBeamGap, along);
}

double BeamLight(double x, double y) { return std::max(Beam(x, y, kPi - 0.07, 0.19), Beam(x, y, -0.07, 0.19)); }

bool InTower(double x, double y) {
  const double half = TowerHalfWidth(y);
  return half > 0 && std::abs(x - kTowerX) < half;
}

bool IsLand(double x, double y) { return y >= HeadlandTop(x); }

}  // namespace

Picture DrawSourcePicture(int detail) {
  Picture picture;
  // The file's own palette shows each value as the scene does: brightened by 10
  // and in the computed blues.
  for (int v = 0; v <= kSourceLargestValue; ++v) {
    const Rgb c = SprayColour(std::min(v * 10, 230));
    SetColour(picture, v, {c.r * 4, c.g * 4, c.b * 4});
  }
  // Coarser details break the crests into fewer pieces.
  const double crests = 0.55 + 0.03 * std::min(detail, 3);

  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      double light;
      if (InTower(px, py)) {
        light = InSeam(py) ? 1 : InBand(py) ? 9 : kBrightest;
      } else if (IsLand(px, py)) {
        // Half light on the rock, brightest along its top.
        light = 13 - 3 * SmoothStep(0, 40, py - HeadlandTop(px));
      } else if (py >= kHorizon) {
        // The sea: near black, with long crests catching the light.
        const double depth = (py - kHorizon) / (kHeight - kHorizon);
        const double swell = ValueNoise(px / 26.0, py / (3 + 3 * depth), 59);
        light = 2 + (swell > crests ? 7 : 0);
      } else {
        // The sky: black, with the beams.
        light = std::max(1.0, kBrightest * BeamLight(px, py));
      }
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
    broken.push_back(std::to_string(tooBright) + " pixels above 25, which the scene would not brighten");
  }
  int levels = 0;
  for (const bool u : used) levels += u;
  if (levels < 12) broken.push_back("only " + std::to_string(levels) + " levels of light");
  // The smoothing eats a bright shape's edges and the few late points barely lift it:
  // only the brightest value, kCore pixels deep, reaches a clear blue in the end.
  constexpr int kCore = 6;
  int core = 0;
  for (int y = kCore; y < kHeight - kCore; ++y) {
    for (int x = kCore; x < kWidth - kCore; ++x) {
      bool deep = true;
      for (int dy = -kCore; dy <= kCore && deep; ++dy) {
        for (int dx = -kCore; dx <= kCore && deep; ++dx) deep = picture.At(x + dx, y + dy) >= kBrightest;
      }
      core += deep;
    }
  }
  if (core * 20 < kPixels) {
    broken.push_back("a bright core of only " + std::to_string(core) + " pixels, under a twentieth of the picture");
  }
  return broken;
}

LighthouseRegions SourceLighthouseRegions() {
  // Kinds of pixel: the open sky and sea, the two parts of the lighthouse, and the
  // land, which is neither.
  enum Kind : uint8_t { kOpen, kTower, kBeams, kLand };
  std::vector<uint8_t> kind(kPixels);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      uint8_t k = kOpen;
      if (InTower(px, py)) {
        k = kTower;
      } else if (IsLand(px, py)) {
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
