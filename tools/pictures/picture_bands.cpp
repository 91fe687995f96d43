// Picture 2, laid over the drifting point cloud in two bands: the group's name on
// top, "PRESENTS EMBERFOG" below, burning in a fire ramp. Only 0 (transparent) and
// the uploaded entries 191 to 255 are used, and only where the bands show.
#include <algorithm>
#include <cmath>

#include "lettering.h"
#include "pictures.h"

namespace {

constexpr int kFirstUploaded = 191;
constexpr int kHaloFirst = 191;
constexpr int kBodyFirst = 223;

// Where each band is seen, as picture offsets: the top band shows offsets 2 to
// 16,001 of the moved picture, of which rows 0 to 3 are cleared every frame; the
// bottom band shows offsets 2 to 16,001 from row 148 on, where it lies.
constexpr int kTopVisibleFirst = kBandsShift + 4 * kWidth;
constexpr int kTopVisibleLast = kBandsShift + kBandLength - 1;
constexpr int kBottomVisibleFirst = kBandsBottomStart + 2;
constexpr int kBottomVisibleLast = kBandsBottomStart + kBandLength + 1;
// The move keeps the decoded bytes from 16,000 on, so these two also show at the
// top band's end.
constexpr int kUnmovedShownFirst = kBandLength;
constexpr int kUnmovedShownLast = kBandLength + 1;

// Every value here is C0h or more and costs two bytes a run, so the fire runs from
// row to row (hot at the letters' feet, red at their tops) and the halo has one or
// two levels: a line crossing a stroke then costs only a few runs.
void BurnLetters(std::vector<uint8_t>& screen, const Field& letters, const Ramp& halo, const Ramp& body, double radius,
                 double reach, double letterTop, double letterHeight, int firstRow, int lastRow, int detail) {
  const int haloLevels = detail < 2 ? 2 : 1;
  for (int y = firstRow; y <= lastRow; ++y) {
    const double heat = 0.15 + 0.85 * Clamp01((y - letterTop) / letterHeight);
    for (int x = 4; x < kWidth - 4; ++x) {
      const double d = letters.At(x, y);
      uint8_t& pixel = screen[y * kWidth + x];
      if (d < radius) {
        const bool lit = detail % 2 == 0 && BevelLight(letters, x, y) > 0.55 && d > radius * 0.45;
        pixel = Shade(body, lit ? heat + 0.35 : heat);
      } else if (d < radius + reach) {
        const double g = 1.0 - (d - radius) / reach;
        pixel = Shade(halo, haloLevels == 1 ? 0.6 : (g > 0.5 ? 0.9 : 0.45));
      }
    }
  }
}

}  // namespace

Picture DrawBandsPicture(int detail) {
  Picture picture;
  // Fire: a halo from the mist's near-black into deep red, letters from red
  // through orange and yellow to white heat.
  const Ramp halo = AddRamp(picture, kHaloFirst, 32, {{10, 14, 12}, {70, 14, 6}, {160, 46, 8}, {220, 96, 16}});
  const Ramp body = AddRamp(picture, kBodyFirst, 33, {{140, 26, 4}, {226, 96, 12}, {255, 180, 48}, {255, 244, 200}});

  // Both bands are composed as the screen shows them.
  std::vector<uint8_t> screen(kPixels, 0);
  TextStyle name;
  name.unit = 5.0;
  name.spacing = 1.7;
  name.slant = 0.12;
  Field top = EmptyDistance();
  DrawCentredText(top, "CORVEXIA", name, 13, 8);
  BurnLetters(screen, top, halo, body, 3.3, 3, 13, 30, 5, 48, detail);

  TextStyle small;
  small.unit = 2.0;
  small.spacing = 2.0;
  TextStyle title;
  title.unit = 4.0;
  title.spacing = 1.6;
  title.slant = 0.12;
  Field bottom = EmptyDistance();
  DrawCentredText(bottom, "PRESENTS", small, 153, 8);
  DrawCentredText(bottom, "EMBERFOG", title, 169, 8);
  BurnLetters(screen, bottom, halo, body, 1.3, 2, 153, 40, 149, 197, detail);

  // The top band is stored where the move takes it from.
  for (int k = 4 * kWidth; k < kBandLength; ++k) picture.pixels[k + kBandsShift] = screen[k];
  for (int k = kBottomVisibleFirst; k <= kBottomVisibleLast; ++k) picture.pixels[k] = screen[k];
  return picture;
}

std::vector<std::string> CheckBandsPicture(const Picture& picture) {
  std::vector<std::string> broken;
  int outside = 0, notUploaded = 0, content = 0;
  for (int i = 0; i < kPixels; ++i) {
    const uint8_t value = picture.pixels[i];
    if (value == 0) continue;
    ++content;
    if (value < kFirstUploaded) ++notUploaded;
    const bool inTop =
        i >= kTopVisibleFirst && i <= kTopVisibleLast && !(i >= kUnmovedShownFirst && i <= kUnmovedShownLast);
    const bool inBottom = i >= kBottomVisibleFirst && i <= kBottomVisibleLast;
    if (!inTop && !inBottom) ++outside;
  }
  if (notUploaded > 0) {
    broken.push_back(std::to_string(notUploaded) + " pixels use colours below 191, which are not uploaded");
  }
  if (outside > 0) {
    broken.push_back(std::to_string(outside) + " non-zero pixels lie where no band shows them");
  }
  if (content == 0) broken.push_back("the bands are empty");
  return broken;
}
