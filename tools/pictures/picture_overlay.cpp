// Picture 4, the greetings page over the spray. Every non-zero pixel covers the
// spray, and the scene rings each shape with the near-black 247 and shows the
// values through its computed blues: the names are bevelled in the pale cyan end of
// the ramp, the heading in the deep blues 248 to 255, each set on a thin dark plate
// so that it reads over the busy glow.
#include <algorithm>
#include <cmath>

#include "lettering.h"
#include "pictures.h"

namespace {

// Shows as black (0, 0, 1) in the computed ramp, and keeps the sum of a ring
// pixel's neighbours far below 256, so the scene's outline is never broken.
constexpr uint8_t kPlate = 4;

struct Line {
  const char* text;
  double left;  // negative: centred
  double top;
};

// The bevel takes a few steps of light only: every change of value is a new run.
void Engrave(Picture& picture, const Field& letters, double radius, double plate, bool heading, int lightSteps) {
  for (int y = 0; y < kOverlayClearedFirstRow - 2; ++y) {
    for (int x = 1; x < kWidth - 1; ++x) {
      const double d = letters.At(x, y);
      if (d < radius) {
        const double light = BevelLight(letters, x, y) * Clamp01(d / radius + 0.3);
        const double step = std::round((light + 1) / 2 * (lightSteps - 1)) / (lightSteps - 1);
        picture.At(x, y) = heading ? uint8_t(std::lround(249 + 6 * step)) : uint8_t(std::lround(146 + 100 * step));
      } else if (d < radius + plate) {
        picture.At(x, y) = kPlate;
      }
    }
  }
}

}  // namespace

Rgb SprayColour(int index) {
  if (index <= 246) return {double(index / 25), double(index / 5), double(index / 4)};
  const int k = index - 246;
  return {0, double(4 * k), double(7 * k)};
}

Picture DrawOverlayPicture(int detail) {
  Picture picture;
  // The file's own palette is the one the scene shows.
  for (int i = 0; i < 256; ++i) {
    const Rgb c = SprayColour(i);
    SetColour(picture, i, {c.r * 4, c.g * 4, c.b * 4});
  }
  const double plate = 2.6;
  const int lightSteps = 5 - std::min(detail, 3);

  TextStyle heading;
  heading.unit = 4.4;
  heading.spacing = 1.6;
  heading.slant = 0.1;
  Field title = EmptyDistance();
  DrawCentredText(title, "GREETINGS", heading, 12, 8);
  Engrave(picture, title, 2.8, plate + 0.6, true, lightSteps);

  TextStyle names;
  names.unit = 2.2;
  names.spacing = 1.7;
  const char* left[] = {"NOCTILUX", "VANTABYTE", "HALCYON", "MOSSGLOW", "TIDEFALL"};
  const char* right[] = {"KITEWAVE", "LUMEN BAY", "ASHWORKS", "QUIETROM", "ORBITAL DUST"};
  Field list = EmptyDistance();
  for (int row = 0; row < 5; ++row) {
    const double top = 56 + row * 21;
    DrawText(list, left[row], names, 80 - TextWidth(left[row], names) / 2, top, 6);
    DrawText(list, right[row], names, 240 - TextWidth(right[row], names) / 2, top, 6);
  }
  TextStyle signature;
  signature.unit = 2.6;
  signature.spacing = 1.7;
  DrawCentredText(list, "CORVEXIA 1995", signature, 164, 6);
  Engrave(picture, list, 1.5, plate, false, lightSteps);
  return picture;
}

std::vector<std::string> CheckOverlayPicture(const Picture& picture) {
  std::vector<std::string> broken;
  int cleared = 0;
  for (int i = kOverlayClearedFirstRow * kWidth; i < kPixels; ++i) {
    if (picture.pixels[i] != 0) ++cleared;
  }
  if (cleared > 0) {
    broken.push_back(std::to_string(cleared) + " pixels in rows 190 to 199, which the scene clears");
  }
  if (picture.pixels[0] != 0) broken.push_back("offset 0 is not 0; the scene never shows it");
  // A zero pixel beside a shape becomes the outline unless its neighbours add up to
  // a multiple of 256.
  int gaps = 0, content = 0;
  for (int y = 1; y < kHeight - 1; ++y) {
    for (int x = 1; x < kWidth - 1; ++x) {
      if (picture.At(x, y) != 0) {
        ++content;
        continue;
      }
      int sum = 0;
      bool besideShape = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const uint8_t n = picture.At(x + dx, y + dy);
          sum += n;
          besideShape = besideShape || n != 0;
        }
      }
      if (besideShape && sum % 256 == 0) ++gaps;
    }
  }
  if (gaps > 0) broken.push_back(std::to_string(gaps) + " gaps in the outline");
  if (content == 0) broken.push_back("the overlay is empty");
  return broken;
}
