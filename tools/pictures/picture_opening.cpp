// Picture 1, the title card: "EMBERFOG" glowing over a night landscape of hills in
// fog. It fades in from black with a clamped fade, which completes dark colours
// first, so the title owns every bright colour and appears last.
#include <algorithm>
#include <array>
#include <cmath>

#include "lettering.h"
#include "pictures.h"

namespace {

// Entries from here on belong to the title, its glow and the embers.
constexpr int kTitleFirst = 120;
// Every other colour stays at or below this component, so it is complete by this
// level of the fade while the title is still brightening.
constexpr int kSceneryBrightest = 180;
constexpr int kTitleBrightest = 240;

constexpr int kHorizon = 128;
constexpr int kLayers = 4;

const Rgb kSkyTop{3, 5, 16};
const Rgb kSkyHorizon{40, 62, 76};
const Rgb kFog{78, 104, 116};
const Rgb kLayerColours[kLayers] = {{38, 58, 74}, {22, 36, 50}, {11, 20, 31}, {3, 7, 12}};
const double kLayerHaze[kLayers] = {0.45, 0.25, 0.1, 0.0};

double Ridge(int layer, int x) {
  const double base[kLayers] = {112, 130, 152, 176};
  const double amplitude[kLayers] = {44, 40, 40, 34};
  const double scale[kLayers] = {90, 70, 55, 45};
  return base[layer] + amplitude[layer] * (FractalNoise(x / scale[layer], layer * 7.0, uint32_t(11 + layer), 5) - 0.5);
}

// Pines along the nearest ridge: narrow triangles standing on it.
bool InPine(int x, int y) {
  for (int i = 0; i < 26; ++i) {
    const double foot = 6 + i * 12.0 + 8 * Random01(i, 0, 71);
    const double height = 9 + 14 * Random01(i, 1, 71);
    const double top = Ridge(kLayers - 1, int(foot)) - height;
    if (y < top || y > top + height + 4) continue;
    if (std::abs(x - foot) < 0.5 + (y - top) * 0.3) return true;
  }
  return false;
}

// Mist pooled in the valleys: each hill is clear along its ridge and sinks into
// fog towards its foot, which the next hill hides.
double ValleyFog(int layer, int x, int y) { return SmoothStep(2, 26, y - Ridge(layer, x)); }

}  // namespace

Picture DrawOpeningPicture(int detail) {
  Picture picture;
  // Coarser levels take fewer steps in every ramp.
  constexpr std::array<int, kCoarsestDetail + 1> kSkySteps = {32, 20, 12, 8};
  constexpr std::array<int, kCoarsestDetail + 1> kLayerSteps = {10, 8, 6, 4};
  constexpr std::array<int, kCoarsestDetail + 1> kGlowSteps = {20, 12, 8, 6};
  constexpr std::array<int, kCoarsestDetail + 1> kBodySteps = {32, 20, 12, 8};
  const int skySteps = kSkySteps[detail];
  const int layerSteps = kLayerSteps[detail];
  const int glowSteps = kGlowSteps[detail];
  const int bodySteps = kBodySteps[detail];
  const Ramp sky = AddRamp(picture, 1, skySteps, {kSkyTop, kSkyHorizon});
  SetColour(picture, 40, {120, 130, 150});  // faint stars
  SetColour(picture, 41, {170, 176, 180});  // bright stars
  Ramp layers[kLayers];
  for (int i = 0; i < kLayers; ++i) {
    layers[i] = AddRamp(picture, 48 + 16 * i, layerSteps, {kLayerColours[i], kFog});
  }

  // The title: chunky strokes, a bevel lit from the upper left, a glow around.
  const double titleTop = 30;
  const double skyAtTitle = (titleTop + 20) / kHorizon;
  const Rgb glowBase = MixRgb(kSkyTop, kSkyHorizon, skyAtTitle);
  const Ramp glow = AddRamp(picture, kTitleFirst, glowSteps, {glowBase, {58, 12, 16}, {130, 38, 12}, {205, 92, 18}});
  const Ramp body =
      AddRamp(picture, 180, bodySteps, {{110, 16, 4}, {214, 76, 8}, {255, 160, 32}, {255, 226, 120}, {255, 252, 232}});
  TextStyle style;
  style.unit = 6.4;
  style.spacing = 1.6;
  const double radius = 4.3;
  const double glowReach = 18;
  Field title = EmptyDistance();
  DrawCentredText(title, "EMBERFOG", style, titleTop, radius + glowReach);

  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t value = Shade(sky, double(y) / kHorizon);
      const bool pine = InPine(x, y);
      if (pine) value = uint8_t(layers[kLayers - 1].first);
      for (int i = kLayers - 1; i >= 0 && !pine; --i) {
        if (y >= Ridge(i, x)) {
          const double haze = kLayerHaze[i] + (1 - kLayerHaze[i]) * 0.8 * ValleyFog(i, x, y);
          value = Shade(layers[i], haze);
          break;
        }
      }
      const double d = title.At(x, y);
      if (d < radius) {
        const double light = BevelLight(title, x, y) * Clamp01(d / radius + 0.25);
        const double height = 1.0 - (y - titleTop) / (6 * style.unit);
        value = Shade(body, 0.62 + 0.34 * light + 0.12 * height);
      } else if (d < radius + glowReach) {
        const double g = 1.0 - (d - radius) / glowReach;
        if (g * g > 0.05) value = Shade(glow, g * g);
      }
      picture.At(x, y) = value;
    }
  }

  // Stars in the open sky, away from the glow.
  for (int i = 0; i < 70; ++i) {
    const int x = int(Hash(i, 0, 5) % kWidth);
    const int y = int(Hash(i, 1, 5) % 100);
    if (title.At(x, y) < radius + glowReach + 2 || y >= Ridge(0, x) - 6) continue;
    picture.At(x, y) = Hash(i, 2, 5) % 4 == 0 ? 41 : 40;
  }

  // Embers rising from the valley below the title, each with a fading trail.
  for (int i = 0; i < 40; ++i) {
    const double spread = Random01(i, 0, 77) - 0.5;
    const int x = int(160 + spread * 250 + 12 * (Random01(i, 1, 77) - 0.5));
    const int y = int(82 + Random01(i, 2, 77) * 100 + std::abs(spread) * 30);
    if (x < 1 || x >= kWidth - 2 || y >= kHeight - 8 || title.At(x, y) < radius + 2) continue;
    const double heat = 0.45 + 0.55 * Random01(i, 3, 77);
    const bool large = Random01(i, 5, 77) > 0.6;
    const int trail = 3 + int(Random01(i, 4, 77) * 5);
    for (int k = trail; k >= 1; --k) picture.At(x, y + k) = Shade(glow, 1.0 - 0.12 * k);
    picture.At(x, y) = Shade(body, heat);
    if (large) {
      picture.At(x + 1, y) = Shade(body, heat - 0.2);
      picture.At(x, y + 1) = Shade(body, heat - 0.3);
      picture.At(x + 1, y + 1) = Shade(glow, 0.9);
    }
  }

  // Row 199 is never shown; it repeats the row above to stay cheap.
  std::copy_n(&picture.At(0, kHeight - 2), kWidth, &picture.At(0, kHeight - 1));
  return picture;
}

std::vector<std::string> CheckOpeningPicture(const Picture& picture) {
  std::vector<std::string> broken;
  bool used[256] = {};
  for (const uint8_t value : picture.pixels) used[value] = true;
  int titleBrightest = 0;
  for (int i = 0; i < 256; ++i) {
    if (!used[i]) continue;
    const int brightest = std::max({picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]});
    if (i >= kTitleFirst) {
      titleBrightest = std::max(titleBrightest, brightest);
    } else if (brightest > kSceneryBrightest) {
      broken.push_back("scenery colour " + std::to_string(i) + " is brighter than " +
                       std::to_string(kSceneryBrightest) + ": it would appear with the title");
    }
  }
  if (titleBrightest < kTitleBrightest) {
    broken.push_back("the title's brightest colour is below " + std::to_string(kTitleBrightest));
  }
  return broken;
}
