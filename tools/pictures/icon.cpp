#include "icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "lettering.h"
#include "platform/realtime/window_icon_pixels.h"
#include "tools/common/png_writer.h"

namespace {

// The title's colours: its night sky, its glow and the ember ramp of its strokes.
const Rgb kSkyTop{3, 5, 16};
const Rgb kFogBelow{44, 64, 78};
const std::vector<Rgb> kGlow = {{58, 12, 16}, {130, 38, 12}, {205, 92, 18}};
const std::vector<Rgb> kBody = {{110, 16, 4}, {214, 76, 8}, {255, 160, 32}, {255, 226, 120}, {255, 252, 232}};

// Sparks beside the letter, in fractions of the icon, in the order they appear as the
// icon grows.
struct Spark {
  double x, y;
};
constexpr Spark kSparks[] = {{0.88, 0.30}, {0.91, 0.64}, {0.10, 0.42}, {0.85, 0.10}, {0.12, 0.80}};

// The colour at t (0 to 1) along keys spaced evenly.
Rgb Through(const std::vector<Rgb>& keys, double t) {
  t = Clamp01(t) * double(keys.size() - 1);
  const size_t i = std::min(size_t(t), keys.size() - 2);
  return MixRgb(keys[i], keys[i + 1], t - double(i));
}

// Where the letter stands at one size, in pixels: its grid step, the half width of its
// strokes, and its grid's top left point. The widths are whole and the box round the
// strokes starts on a pixel's edge, so the bars are sharp even at 32 px.
struct Letter {
  double unit, half, left, top;
};

Letter FitLetter(int size) {
  Letter letter;
  letter.unit = std::round(0.1 * size);
  letter.half = std::round(0.17 * size) / 2;
  const double width = 4 * letter.unit + 2 * letter.half, height = 6 * letter.unit + 2 * letter.half;
  letter.left = std::round((size - width) / 2) + letter.half;
  letter.top = std::round((size - height) / 2) + letter.half;
  return letter;
}

// The colour at a point (x, y), in pixels, of the icon `size` wide.
Rgb IconColour(int size, const Letter& letter, double x, double y) {
  auto distance = [&](double px, double py) {
    return GlyphDistance('E', (px - letter.left) / letter.unit, (py - letter.top) / letter.unit) * letter.unit;
  };
  const Rgb sky = MixRgb(kSkyTop, kFogBelow, SmoothStep(0.3, 1.0, y / size));
  const double d = distance(x, y);
  if (d < letter.half) {
    // A raised stroke lit from the upper left, warmer towards its top, as the title's.
    const double gx = distance(x + 0.5, y) - distance(x - 0.5, y);
    const double gy = distance(x, y + 0.5) - distance(x, y - 0.5);
    const double slope = std::sqrt(gx * gx + gy * gy);
    const double facing = slope < 1e-9 ? 0 : std::clamp((-gx - gy) / (slope * std::sqrt(2.0)), -1.0, 1.0);
    const double light = facing * Clamp01(d / letter.half + 0.25);
    const double height = 1 - (y - letter.top) / (6 * letter.unit);
    return Through(kBody, 0.62 + 0.34 * light + 0.12 * height);
  }
  Rgb colour = sky;
  const double glow = 1 - (d - letter.half) / (0.14 * size);
  if (glow > 0) colour = Through({sky, kGlow[0], kGlow[1], kGlow[2]}, glow * glow);
  // Sparks: three from 64 px on, all five from 128 px; each a hot point in a small
  // glow, with a fading trail below it where it rose from.
  const int sparks = size < 64 ? 0 : size < 128 ? 3 : 5;
  const double radius = 0.014 * size;
  for (int i = 0; i < sparks; ++i) {
    const double sx = x - kSparks[i].x * size, sy = y - kSparks[i].y * size;
    const double away = std::sqrt(sx * sx + sy * sy) / radius;
    const double along = sy / (6 * radius);  // 0 at the point, 1 at the trail's end
    if (away < 1) {
      colour = Through(kBody, 0.85);
    } else if (away < 2.2) {
      colour = MixRgb(colour, kGlow[2], (2.2 - away) / 1.2);
    } else if (along > 0 && along < 1 && std::abs(sx) < radius * 0.6 * (1 - along)) {
      colour = MixRgb(colour, kGlow[2], 0.9 * (1 - along));
    }
  }
  return colour;
}

}  // namespace

RgbImage IconImage(int size) {
  // Four by four samples a pixel smooth the round ends, the glow and the sparks.
  constexpr int kSamples = 4;
  const Letter letter = FitLetter(size);
  RgbImage icon(size_t(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgb sum{0, 0, 0};
      for (int j = 0; j < kSamples; ++j) {
        for (int i = 0; i < kSamples; ++i) {
          const Rgb c = IconColour(size, letter, x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      }
      const double n = kSamples * kSamples;
      uint8_t* pixel = &icon[(size_t(y) * size + x) * 3];
      pixel[0] = uint8_t(std::lround(std::clamp(sum.r / n, 0.0, 255.0)));
      pixel[1] = uint8_t(std::lround(std::clamp(sum.g / n, 0.0, 255.0)));
      pixel[2] = uint8_t(std::lround(std::clamp(sum.b / n, 0.0, 255.0)));
    }
  }
  return icon;
}

bool WriteIcons(const std::string& folder) {
  for (const int size : kIconSizes) {
    const std::string path = folder + "/emberfog-" + std::to_string(size) + ".png";
    if (!WritePng(path, size, size, IconImage(size))) return false;
  }
  return true;
}

bool WriteWindowIconSource(const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  const RgbImage icon = IconImage(realtime::kWindowIconSize);
  std::fprintf(out,
               "// Made by make-pictures: the window's icon, the same as the desktop entry's.\n"
               "#include \"platform/realtime/window_icon_pixels.h\"\n\n"
               "const uint8_t realtime::kWindowIconRgb[] = {");
  for (size_t i = 0; i < icon.size(); ++i) {
    std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n   " : " ", unsigned(icon[i]));
  }
  std::fprintf(out, "\n};\n");
  return std::fclose(out) == 0;
}
