// The CRT look: even scanlines at whole and odd heights, rows alike all across, lines
// that widen with brightness, the mean brightness of the sharp look, and a redraw of
// changed rows and pixels that gives the same picture as drawing it whole.
#include "platform/common/crt_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc.h"

namespace {

struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;
};

Picture Draw(int height, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& colours, int width = 0) {
  Picture picture{width ? width : height * 4 / 3, height, {}};
  picture.pixels.assign(size_t(picture.width) * size_t(height), 0);
  crt::CrtLook look(picture.width, height);
  look.Draw(indices.data(), colours.data(), picture.pixels.data(), picture.width, true);
  return picture;
}

Picture Flat(int height, uint32_t colour) {
  return Draw(height, std::vector<uint8_t>(kScreenBytes, 7), std::vector<uint32_t>(256, colour));
}

// The light of an output component, undoing the encoding.
double Light(uint32_t component) { return std::pow(component / 255.0, 1 / 0.453125); }

// Each output row's light, summed over its columns and components.
std::vector<double> RowLight(const Picture& picture) {
  std::vector<double> light(size_t(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
      light[size_t(y)] += Light(p >> 16 & 0xFF) + Light(p >> 8 & 0xFF) + Light(p & 0xFF);
    }
  }
  return light;
}

// Each scanline's light (400 a picture) and the centre of that light, in output rows
// from where it belongs, taken through a smooth window two scanlines wide around it:
// the windows add up to 1 everywhere, and a row's light counts by the window's mean
// over the row, which hardly depends on where in the row the light lies.
struct Scanline {
  double light = 0;
  double centre = 0;
};

std::vector<Scanline> Scanlines(const Picture& picture) {
  const std::vector<double> rows = RowLight(picture);
  const double period = picture.height / 400.0;
  const double a = std::acos(-1.0) / (2 * period);
  std::vector<Scanline> lines(400);
  for (int k = 0; k < 400; ++k) {
    const double middle = (k + 0.5) * period;
    // The integral of cos^2(a (t - middle)) up to t, within |t - middle| <= period.
    auto integral = [&](double t) {
      t = std::clamp(t, middle - period, middle + period) - middle;
      return t / 2 + std::sin(2 * a * t) / (4 * a);
    };
    double weighted = 0;
    for (int y = std::max(0, int(middle - period)); y < picture.height && y < middle + period; ++y) {
      const double light = rows[size_t(y)] * (integral(y + 1.0) - integral(double(y)));
      lines[size_t(k)].light += light;
      weighted += light * (y + 0.5);
    }
    lines[size_t(k)].centre = weighted / lines[size_t(k)].light - middle;
  }
  return lines;
}

TEST(CrtLook, ScanlinesAreEvenInLightAndPlaceAtWholeAndOddHeights) {
  for (const int height : {960, 1000, 1037, 1080, 1440}) {
    for (const uint32_t colour : {0x303030u, 0x808080u, 0xC04020u, 0xFFFFFFu}) {
      SCOPED_TRACE(std::to_string(height) + " rows, colour " + std::to_string(colour));
      const std::vector<Scanline> lines = Scanlines(Flat(height, colour));
      double least = 1e300, most = 0, mean = 0, farthest = 0;
      for (size_t k = 2; k + 2 < lines.size(); ++k) {  // the windows at the edges are cut
        least = std::min(least, lines[k].light);
        most = std::max(most, lines[k].light);
        mean += lines[k].light / double(lines.size() - 4);
        farthest = std::max(farthest, std::fabs(lines[k].centre));
      }
      // A row is the measure's grain: drawn right, the scanlines measure within 15% of
      // each other's light and 0.11 rows of their places; taken at each row's middle
      // rather than over its area, up to 63% and 0.37 rows.
      EXPECT_LT((most - least) / mean, 0.2) << "scanlines of unequal light";
      EXPECT_LT(farthest, 0.15) << "a scanline's light off its place, in output rows";
    }
  }
}

TEST(CrtLook, EachHalfOfARowIsDrawnTheSameAllAcross) {
  // Every source row in two colours of its own, one for its left half and one for its
  // right, so that every output row that straddles two mixes two colours: along each
  // output row, the columns of a half and of one phase of the mask are all alike.
  std::vector<uint8_t> indices(kScreenBytes);
  for (size_t i = 0; i < indices.size(); ++i)
    indices[i] = uint8_t(i / kScreenWidth + (i % kScreenWidth < 160 ? 0 : 50));
  std::vector<uint32_t> colours(256);
  for (uint32_t c = 0; c < 256; ++c) colours[c] = (c * 0x9E3779B9u) >> 8;
  for (const int height : {960, 1037, 1080}) {
    const Picture picture = Draw(height, indices, colours);
    const int width = picture.width;
    int unlike = 0;
    for (int y = 0; y < height; ++y) {
      const uint32_t* row = &picture.pixels[size_t(y) * size_t(width)];
      for (int x = 0; x < width; ++x) {
        const int source = x * kScreenWidth / width;
        if (source >= 158 && source <= 161) continue;  // where the halves meet
        const int alike = source < 160 ? x % 2 : width - 2 + ((x ^ width) & 1);
        unlike += row[x] != row[alike] ? 1 : 0;
      }
    }
    EXPECT_EQ(unlike, 0) << height << " rows";
  }
}

TEST(CrtLook, DarkColoursDrawThinLinesAndBrightOnesNearlyCloseTheGaps) {
  // At 1440 rows a scanline is 3.6 rows: the darkest row between two lines against
  // the brightest in one.
  auto gapDepth = [](uint32_t colour) {
    const std::vector<double> rows = RowLight(Flat(1440, colour));
    const auto [least, most] = std::minmax_element(rows.begin() + 100, rows.end() - 100);
    return *least / *most;
  };
  EXPECT_LT(gapDepth(0x202020), 0.05);
  EXPECT_GT(gapDepth(0xFFFFFF), 0.5);
  EXPECT_LT(gapDepth(0x202020), gapDepth(0x808080));
  EXPECT_LT(gapDepth(0x808080), gapDepth(0xFFFFFF));
}

TEST(CrtLook, MeanBrightnessStaysNearTheSharpLooks) {
  // Every colour of a grey ramp and of a warm ramp, in bands across the picture.
  std::vector<uint8_t> indices(kScreenBytes);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t((i % kScreenWidth) * 256 / kScreenWidth);
  for (const bool warm : {false, true}) {
    std::vector<uint32_t> colours(256);
    double sharp = 0;
    for (uint32_t c = 0; c < 256; ++c) {
      colours[c] = warm ? c << 16 | (c / 2) << 8 | c / 8 : c * 0x010101u;
    }
    for (const uint8_t index : indices) {
      const uint32_t c = colours[index];
      sharp += double((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / (3.0 * kScreenBytes);
    }
    for (const int height : {960, 1440}) {
      const Picture picture = Draw(height, indices, colours);
      double mean = 0;
      for (const uint32_t p : picture.pixels) {
        mean += double((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / (3.0 * double(picture.pixels.size()));
      }
      EXPECT_NEAR(mean / sharp, 1.0, 0.10) << (warm ? "warm" : "grey") << " ramp at " << height << " rows";
    }
  }
}

TEST(CrtLook, ChangedRowsAndPixelsAloneAreDrawnAgainAndGiveTheWholePicture) {
  // Pixels in pairs of one colour: a column across the edge between the two may be left
  // to the run before it.
  std::vector<uint8_t> indices(kScreenBytes);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i / 2 * 2654435761u >> 24);
  std::vector<uint32_t> colours(256);
  for (uint32_t c = 0; c < 256; ++c) colours[c] = 0xFF000000u | c * 0x030507u;
  // Odd sizes, runs of 8 columns with a mixed column after some (2600), a picture
  // narrower than 4:3 (1000).
  for (const auto& [width, height] : {std::pair{1382, 1037}, {1920, 1440}, {2600, 1950}, {1000, 1000}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    std::vector<uint32_t> output(size_t(width) * size_t(height), 0);
    crt::CrtLook look(width, height);
    look.Draw(indices.data(), colours.data(), output.data(), width, false);
    EXPECT_EQ(look.ChangedRows(), kScreenHeight);
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](uint32_t p) { return p >> 24 == 0xFF; }))
        << "some pixel was never drawn";

    for (int x = 0; x < kScreenWidth; ++x) indices[size_t(120) * kScreenWidth + size_t(x)] ^= 0x55;
    const crt::DrawnRows drawn = look.Draw(indices.data(), colours.data(), output.data(), width, false);
    EXPECT_EQ(look.ChangedRows(), 1);
    // Source row 120 lies over output rows [120 H / 200, 121 H / 200); those that
    // straddle its edges are drawn too, no others.
    EXPECT_EQ(drawn.first, 120 * height / kScreenHeight);
    EXPECT_EQ(drawn.end, (121 * height + kScreenHeight - 1) / kScreenHeight);
    EXPECT_EQ(output, Draw(height, indices, colours, width).pixels)
        << "a changed row drawn again differs, or its neighbours";
    EXPECT_EQ(look.Draw(indices.data(), colours.data(), output.data(), width, false), (crt::DrawnRows{0, 0}));

    // A few pixels here and there: at a row's ends, a pixel apart and further, in rows
    // next to each other (the rows over both take both's columns), alone in a row.
    for (const auto& [row, column] : {std::pair{0, 0},
                                      {0, 319},
                                      {57, 5},
                                      {57, 9},
                                      {57, 30},
                                      {58, 7},
                                      {119, 160},
                                      {121, 161},
                                      {140, 100},
                                      {141, 120},
                                      {199, 318}}) {
      indices[size_t(row) * kScreenWidth + size_t(column)] ^= 0x3C;
    }
    look.Draw(indices.data(), colours.data(), output.data(), width, false);
    EXPECT_EQ(look.ChangedRows(), 8);
    EXPECT_EQ(output, Draw(height, indices, colours, width).pixels) << "pixels drawn again in place differ";

    colours[3] ^= 0x00FFFFFFu;
    look.Draw(indices.data(), colours.data(), output.data(), width, false);
    EXPECT_EQ(look.ChangedRows(), kScreenHeight) << "new colours redraw every row";
    EXPECT_EQ(output, Draw(height, indices, colours, width).pixels) << "the redrawn rows differ from a whole drawing";
  }
}

}  // namespace
