/*
 * Rebuilds what each scene puts on screen. Each view fills a 6-bit DAC palette and a 65,536-byte
 * frame buffer the scene's way, lays the picture over a background made by the scene's own rule,
 * and hands both to Show for conversion to RGB. The melt and the spray run their own generators
 * from fixed seeds for fixed step counts, so every run gives the same images. CondensedSource is
 * shared by the overlay view and the source view.
 */
#include "scene_views.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pictures.h"

namespace {

using Dac = std::array<uint8_t, 768>;  // 6-bit components
using Block = std::vector<uint8_t>;    // a 65,536-byte frame buffer

RgbImage Show(const Block& screen, const Dac& dac) {
  RgbImage image(kPixels * 3);
  for (int i = 0; i < kPixels; ++i) {
    // Each pixel's index picks three consecutive DAC components, and each is widened through
    // ExpandDacComponent.
    for (int c = 0; c < 3; ++c) image[3 * i + c] = ExpandDacComponent(dac[3 * screen[i] + c]);
  }
  return image;
}

void UploadFrom(Dac& dac, const Picture& picture, int first) {
  // Shifting right by 2 takes 8-bit components to 6-bit. Only entries from first onward are
  // replaced, so a later upload overrides an earlier one.
  for (int i = 3 * first; i < 768; ++i) dac[i] = uint8_t(picture.palette[i] >> 2);
}

void SetSprayPalette(Dac& dac) {
  for (int i = 0; i < 256; ++i) {
    const Rgb c = SprayColour(i);
    dac[3 * i] = uint8_t(c.r);
    dac[3 * i + 1] = uint8_t(c.g);
    dac[3 * i + 2] = uint8_t(c.b);
  }
}

// The shared smoothing pass: in place, four neighbours of the linear image.
void Smooth(Block& b) {
  // Skips the first and last rows so p - 320 and p + 320 stay inside the image. Since it works in
  // place, each pixel reads left and upper neighbours that are already smoothed.
  for (int p = 320; p < 63680; ++p) {
    b[p] = uint8_t((b[p - 1] + b[p - 320] + b[p + 1] + b[p + 320]) >> 2 & 0xFF);
  }
}

// The shared generator of the first and third scenes.
struct SceneRandom {
  uint32_t state = 0;
  uint16_t Next(uint16_t n) {
    state = state * 129u + 907633385u;
    // Only the upper half of the state is used, reduced to 0..n-1.
    return uint16_t((state >> 16) % n);
  }
};

// The melt's own generator.
struct DiffusionRandom {
  uint16_t a, b;
  void Step() {
    a = uint16_t(a ^ b);
    const uint16_t k = a >> 15;
    a = uint16_t(a << 1);
    b = uint16_t(b + k);
    b = uint16_t(b ^ a);
    b = uint16_t(b << 8 | b >> 8);
  }
};

}  // namespace

RgbImage ViewOpening(const Picture& opening, int fadeLevel) {
  Dac dac;
  // Each component is capped at fadeLevel before becoming 6-bit: 255 keeps the palette whole,
  // while 128 caps every component at 32.
  for (int i = 0; i < 768; ++i) dac[i] = uint8_t(std::min<int>(opening.palette[i], fadeLevel) >> 2);
  Block screen(opening.pixels.begin(), opening.pixels.end());
  std::fill_n(&screen[199 * kWidth], kWidth, 0);  // the copy stops at row 198
  return Show(screen, dac);
}

RgbImage ViewBands(const Picture& opening, const Picture& bands) {
  Dac dac{};
  // The opening's palette comes first, then the 27 cloud bytes cover entries 0 to 8, then the
  // bands take 191 onward.
  UploadFrom(dac, opening, 0);
  const uint8_t cloud[27] = {1,  1,  0,  5,  11, 11, 12, 24, 10, 40, 46, 39, 63, 63,
                             63, 63, 61, 63, 59, 56, 63, 63, 59, 63, 63, 63, 63};
  std::copy(std::begin(cloud), std::end(cloud), dac.begin());
  UploadFrom(dac, bands, 191);

  // A drifting mist of the eight cloud shades.
  Block shown(65536, 0);
  for (int y = 4; y < 199; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double mist = FractalNoise(x / 48.0, y / 40.0, 3, 4);
      // Mist 0.6 gives 0.18 * 1.5 * 256 = 69, then 69 >> 5 = 2, one of the eight shades 0..7.
      shown[y * kWidth + x] = uint8_t(std::clamp(int((mist - 0.42) * 1.5 * 256) >> 5, 0, 7));
    }
  }
  Block picture(65536, 0);
  std::copy(bands.pixels.begin(), bands.pixels.end(), picture.begin());
  // The top band is read from kBandsShift onward and copied to the start of the buffer.
  Block moved(picture.begin() + kBandsShift, picture.begin() + kBandsShift + kBandLength);
  std::copy(moved.begin(), moved.end(), picture.begin());
  for (const int start : {0, kBandsBottomStart}) {
    // Each band covers 16,000 bytes starting two bytes in; zero bytes are transparent.
    for (int k = start + 2; k <= start + kBandLength + 1; ++k) {
      if (picture[k] != 0) shown[k] = picture[k];
    }
  }
  std::fill_n(shown.begin(), 4 * kWidth, 0);
  std::fill_n(shown.begin() + 199 * kWidth, kWidth, 0);
  return Show(shown, dac);
}

RgbImage ViewMelt(const Picture& melt) {
  Dac dac{};
  // Entries 0 to 254 get cosine waves, from 1 at i = 0 upward. Entry 255 is set next, and entries
  // 223 onward are then replaced by the melt's own palette.
  for (int i = 0; i < 255; ++i) {
    dac[3 * i] = uint8_t(std::lround(32 - 31 * std::cos(i / 16.0)));
    dac[3 * i + 1] = uint8_t(std::lround(32 - 31 * std::cos(i / 24.0)));
    dac[3 * i + 2] = uint8_t(std::lround(32 - 31 * std::cos(i / 12.0)));
  }
  dac[3 * 255] = 62;
  UploadFrom(dac, melt, 223);

  // The noise disk, then a few seconds of melting.
  Block disk(65536, 0);
  DiffusionRandom random{34786, 47371};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      random.Step();
      // Only steps where a, read as signed, is not positive plant a pixel.
      if (int16_t(random.a) > 0) continue;
      const int h = std::abs(x - 160), vr = std::abs(y - 100);
      // The vertical distance is stretched by about a fifth: vr = 10 counts as 12.
      const int v = vr + (vr + 2) / 5;
      const int d = int(std::sqrt(double(h * h + v * v)));
      if (d > 104) continue;
      disk[y * kWidth + x] = uint8_t((int16_t(random.b) < 0 ? d : random.b) + 155);
    }
  }
  random = {47563, 2784};
  for (int frame = 0; frame < 120; ++frame) {
    for (int n = 0; n < 5000; ++n) {
      random.Step();
      const uint16_t p = random.b;
      // The uint16_t offsets wrap inside the 65,536-byte block, so p + 640 never leaves it. The
      // pixel at p + 320 becomes the mean of its four neighbours minus one, never below 0, so the
      // disk fades while it blurs.
      const int s = disk[p] + disk[uint16_t(p + 319)] + disk[uint16_t(p + 321)] + disk[uint16_t(p + 640)];
      int w = s / 4;
      if (w != 0) --w;
      disk[uint16_t(p + 320)] = uint8_t(w);
    }
  }

  Block shown(disk.begin(), disk.end());
  Block picture(65536, 0);
  std::copy(melt.pixels.begin(), melt.pixels.end(), picture.begin());
  // The picture is read one byte ahead. Bytes 128 to 240 read as signed are -128 to -16 and let
  // the disk show; 240 gives -16, which fails the test.
  for (int i = 1; i <= 64000; ++i) {
    const uint8_t v = picture[i + 1];
    if (int8_t(v) > -16) shown[i] = v;
  }
  std::fill_n(shown.begin() + 199 * kWidth, kWidth, 0);
  return Show(shown, dac);
}

namespace {

// The spray of the third scene run long enough for the source picture to condense.
Block CondensedSource(const Picture& source) {
  Block bright(65536, 0);
  for (int i = 1; i <= 64000 && i < kPixels; ++i) {
    const uint8_t v = source.pixels[i];
    // Values 1 to 25 are multiplied by 10, so 25 becomes 250. Pixel 0 stays 0.
    bright[i] = v < 26 ? uint8_t(v * 10) : v;
  }
  Block spray(65536, 0);
  SceneRandom random;
  long count = 1200;
  int bias = 5;
  for (int frame = 1; frame <= 600; ++frame) {
    const uint8_t pulse = uint8_t(std::lround(std::abs(50 * std::sin(frame / 30.0))));
    for (long n = 0; n < count; ++n) {
      // Positions 320..63679 keep Smooth's neighbours inside the image.
      const uint16_t p = uint16_t(random.Next(63360) + 320);
      spray[p] = std::min<uint8_t>(bright[p], 230);
      const uint16_t q = uint16_t(random.Next(63360) + 320);
      spray[q] = pulse;
    }
    Smooth(spray);
    const double g = frame - 1;
    // The count drifts by a slow wave plus the bias and is clamped to 0..3000. Reaching 3000 drops
    // the bias and resets the count to 2800.
    count += std::lround(30 * std::sin(g / 30 + 2 * std::cos(g / 601))) + bias;
    count = std::clamp(count, 0L, 3000L);
    if (count == 3000) {
      bias = 0;
      count = 2800;
    }
  }
  return spray;
}

}  // namespace

RgbImage ViewOverlay(const Picture& overlay, const Picture& source) {
  Dac dac;
  SetSprayPalette(dac);
  Block picture(65536, 0);
  std::copy(overlay.pixels.begin(), overlay.pixels.end(), picture.begin());
  Block outlined(65536, 0);
  for (int i = 1; i <= 64000; ++i) {
    uint8_t b = picture[i];
    // A transparent pixel with any nonzero pixel among its eight neighbours becomes the outline
    // colour.
    if (b == 0) {
      uint8_t sum = 0;
      for (const int n : {-321, -320, -319, 321, 320, 319, 1, -1}) {
        sum = uint8_t(sum + picture[uint16_t(i + n)]);
      }
      if (sum != 0) b = kOutlineColour;
    }
    outlined[i] = b;
  }
  // Everything from row kOverlayClearedFirstRow down is blanked.
  std::fill(outlined.begin() + kOverlayClearedFirstRow * kWidth, outlined.begin() + kPixels, 0);
  Block shown = CondensedSource(source);
  for (int i = 0; i < kPixels; ++i) {
    if (outlined[i] != 0) shown[i] = outlined[i];
  }
  return Show(shown, dac);
}

RgbImage ViewSource(const Picture& source) {
  Dac dac;
  SetSprayPalette(dac);
  // The same spray without the overlay.
  return Show(CondensedSource(source), dac);
}
