#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/realtime/sharp_scaler.h"

namespace {

using realtime::PlanScale;
using realtime::RowSpan;
using realtime::ScaleTap;
using realtime::SharpScaler;
using realtime::Size;

// How much of the output each source pixel covers: a whole output pixel where it is
// shown alone, its share where it is mixed with the next.
std::vector<double> Coverage(const std::vector<ScaleTap>& taps, int image) {
  std::vector<double> coverage(size_t(image), 0.0);
  for (const ScaleTap& tap : taps) {
    coverage[tap.source] += (256.0 - tap.weight) / 256.0;
    if (tap.weight != 0) coverage[tap.source + 1u] += tap.weight / 256.0;
  }
  return coverage;
}

TEST(SharpScaler, EverySourcePixelIsAnEvenBlockWithAtMostOneMixedPixelAtEachEdge) {
  for (const int image : {320, 200}) {
    for (int shown = image; shown <= 2880; ++shown) {
      const std::vector<ScaleTap> taps = PlanScale(shown, image);
      ASSERT_EQ(taps.size(), size_t(shown));
      // The edges are sharp: the first and last output pixels show the edge pixels alone.
      ASSERT_EQ(taps.front().source, 0);
      ASSERT_EQ(taps.front().weight, 0);
      ASSERT_EQ(taps.back().source, image - 1);
      ASSERT_EQ(taps.back().weight, 0);
      std::vector<int> alone(size_t(image), 0);
      std::vector<int> mixedAfter(size_t(image), 0);
      for (size_t o = 0; o < taps.size(); ++o) {
        if (o > 0) {
          ASSERT_GE(taps[o].source, taps[o - 1].source) << shown;
        }
        ASSERT_LE(taps[o].source + (taps[o].weight != 0), image - 1);
        ++(taps[o].weight == 0 ? alone : mixedAfter)[taps[o].source];
      }
      const int fewest = *std::min_element(alone.begin(), alone.end());
      const int most = *std::max_element(alone.begin(), alone.end());
      // From twice the size up (the window is never smaller), every pixel also shows
      // alone; below that, the smoothing has no room between the blocks' edges.
      if (shown >= 2 * image) {
        ASSERT_GE(fewest, 1) << shown << " from " << image;
        ASSERT_LE(most - fewest, 1) << shown << " from " << image;
      }
      ASSERT_LE(*std::max_element(mixedAfter.begin(), mixedAfter.end()), 1) << shown;
      // Each pixel row (or column) covers as much of the output as every other one,
      // to within one output pixel.
      const double even = double(shown) / image;
      for (const double covered : Coverage(taps, image)) {
        ASSERT_LT(std::abs(covered - even), 1.0) << shown << " from " << image;
      }
    }
  }
}

TEST(SharpScaler, WholeMultiplesAreBlocksWithoutMixing) {
  for (const int factor : {1, 2, 4, 5}) {
    const std::vector<ScaleTap> taps = PlanScale(320 * factor, 320);
    for (size_t o = 0; o < taps.size(); ++o) {
      ASSERT_EQ(taps[o].source, o / size_t(factor));
      ASSERT_EQ(taps[o].weight, 0);
    }
  }
}

// A test image: every pixel a different neighbour of its own, colours far apart.
struct TestImage {
  std::vector<uint8_t> indices = std::vector<uint8_t>(320 * 200);
  std::vector<uint32_t> colours = std::vector<uint32_t>(256);
  TestImage() {
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) indices[size_t(y * 320 + x)] = uint8_t((x * 7 + y * 13) % 256);
    }
    for (uint32_t i = 0; i < 256; ++i) {
      colours[i] = 0xFF000000u | (i * 37 % 256) << 16 | (i * 101 % 256) << 8 | (255 - i);
    }
  }
  uint32_t At(int x, int y) const { return colours[indices[size_t(y * 320 + x)]]; }
};

uint8_t Channel(uint32_t colour, int byte) { return uint8_t(colour >> (8 * byte)); }

// Every output pixel of `output` against the plan: a pixel shown alone has exactly its
// colour; a mixed one lies between the colours it mixes.
void ExpectScaledImage(const TestImage& image, Size shown, const std::vector<uint32_t>& output, int pitch) {
  const std::vector<ScaleTap> columns = PlanScale(shown.width, 320);
  const std::vector<ScaleTap> rows = PlanScale(shown.height, 200);
  int wrong = 0;
  for (int y = 0; y < shown.height && wrong < 5; ++y) {
    for (int x = 0; x < shown.width && wrong < 5; ++x) {
      const ScaleTap column = columns[size_t(x)];
      const ScaleTap row = rows[size_t(y)];
      const uint32_t got = output[size_t(y * pitch + x)];
      if (column.weight == 0 && row.weight == 0) {
        if (got != image.At(column.source, row.source)) {
          ADD_FAILURE() << "pixel " << x << "," << y << " of " << shown.width << "x" << shown.height << ": " << std::hex
                        << got << " instead of " << image.At(column.source, row.source);
          ++wrong;
        }
        continue;
      }
      const int x1 = column.source + (column.weight != 0);
      const int y1 = row.source + (row.weight != 0);
      for (int byte = 0; byte < 4; ++byte) {
        const uint8_t around[] = {Channel(image.At(column.source, row.source), byte),
                                  Channel(image.At(x1, row.source), byte), Channel(image.At(column.source, y1), byte),
                                  Channel(image.At(x1, y1), byte)};
        const uint8_t value = Channel(got, byte);
        if (value < *std::min_element(std::begin(around), std::end(around)) ||
            value > *std::max_element(std::begin(around), std::end(around))) {
          ADD_FAILURE() << "mixed pixel " << x << "," << y << " byte " << byte << ": " << int(value);
          ++wrong;
        }
      }
    }
  }
}

TEST(SharpScaler, DrawsEachPixelInItsOwnColourAndMixesOnlyAtBlockEdges) {
  const TestImage image;
  for (const Size shown :
       {Size{1024, 768}, Size{1280, 960}, Size{1440, 1080}, Size{1000, 750}, Size{320, 200}, Size{256, 192}}) {
    SharpScaler scaler(shown);
    const int pitch = shown.width + 3;  // a surface's rows may be longer than the picture
    std::vector<uint32_t> output(size_t(pitch * shown.height), 0);
    const RowSpan written = scaler.Draw(image.indices.data(), image.colours.data(), output.data(), pitch, false);
    EXPECT_EQ(written, (RowSpan{0, shown.height}));
    ExpectScaledImage(image, shown, output, pitch);
    for (int y = 0; y < shown.height; ++y) {
      ASSERT_EQ(output[size_t(y * pitch + shown.width)], 0u) << "wrote past the row at y=" << y;
    }
  }
}

TEST(SharpScaler, RedrawsOnlyTheRowsThatChanged) {
  const Size shown{1000, 750};
  const std::vector<ScaleTap> rows = PlanScale(shown.height, 200);
  TestImage image;
  SharpScaler scaler(shown);
  std::vector<uint32_t> output(size_t(shown.width * shown.height));
  scaler.Draw(image.indices.data(), image.colours.data(), output.data(), shown.width, false);

  // The same image again: nothing to draw, the output kept as it is.
  std::vector<uint32_t> marked = output;
  marked[0] = 0x12345678u;
  EXPECT_EQ(scaler.Draw(image.indices.data(), image.colours.data(), marked.data(), shown.width, false),
            (RowSpan{0, 0}));
  EXPECT_EQ(marked[0], 0x12345678u);

  // One source row changes: only the output rows that show it are written, and the
  // whole output is what a fresh scaler draws.
  for (const int changedRow : {0, 57, 199}) {
    image.indices[size_t(changedRow * 320 + 100)] ^= 0x55;
    const RowSpan written = scaler.Draw(image.indices.data(), image.colours.data(), output.data(), shown.width, false);
    int first = shown.height;
    int end = 0;
    for (int o = 0; o < shown.height; ++o) {
      const ScaleTap tap = rows[size_t(o)];
      if (tap.source == changedRow || (tap.weight != 0 && tap.source + 1 == changedRow)) {
        first = std::min(first, o);
        end = o + 1;
      }
    }
    EXPECT_EQ(written, (RowSpan{first, end})) << "row " << changedRow;
    EXPECT_EQ(scaler.ChangedRows(), 1) << "row " << changedRow;
    SharpScaler fresh(shown);
    std::vector<uint32_t> expected(output.size());
    fresh.Draw(image.indices.data(), image.colours.data(), expected.data(), shown.width, false);
    ASSERT_EQ(output, expected) << "row " << changedRow;
  }

  // A new colour changes every row; so does an output that lost its content.
  image.colours[3] ^= 0x00808080u;
  EXPECT_EQ(scaler.Draw(image.indices.data(), image.colours.data(), output.data(), shown.width, false),
            (RowSpan{0, shown.height}));
  EXPECT_EQ(scaler.ChangedRows(), 200);
  ExpectScaledImage(image, shown, output, shown.width);
  std::fill(output.begin(), output.end(), 0u);
  EXPECT_EQ(scaler.Draw(image.indices.data(), image.colours.data(), output.data(), shown.width, true),
            (RowSpan{0, shown.height}));
  ExpectScaledImage(image, shown, output, shown.width);
}

}  // namespace
