#include "tools/capture/frame_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// How much of each of `from` source cells the `to` target cells cover, by area: for
// target cell t, the source cells [first, first + weights.size()) with their shares.
struct Coverage {
  int first;
  std::vector<double> weights;
};

std::vector<Coverage> AreaCoverage(int from, int to) {
  std::vector<Coverage> cells(size_t(to), Coverage{0, {}});
  const double step = double(from) / to;
  for (int t = 0; t < to; ++t) {
    const double begin = t * step, end = (t + 1) * step;
    Coverage& cell = cells[size_t(t)];
    cell.first = int(begin);
    for (int s = cell.first; s < from && s < end; ++s) {
      const double share = std::min(end, s + 1.0) - std::max(begin, double(s));
      cell.weights.push_back(share / step);
    }
  }
  return cells;
}

}  // namespace

RgbImage ExpandFrame(const uint8_t* screen, const uint8_t* dac) {
  uint8_t colours[256][3];
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 3; ++k) {
      const uint8_t v = dac[i * 3 + k] & 0x3F;
      colours[i][k] = uint8_t(v << 2 | v >> 4);
    }
  }
  RgbImage rgb(size_t(kFrameWidth) * kFrameHeight * 3);
  for (int p = 0; p < kFrameWidth * kFrameHeight; ++p) {
    const uint8_t* c = colours[screen[p]];
    rgb[size_t(p) * 3] = c[0];
    rgb[size_t(p) * 3 + 1] = c[1];
    rgb[size_t(p) * 3 + 2] = c[2];
  }
  return rgb;
}

RgbImage ScaleFrame(const RgbImage& rgb, int width, int height) {
  const int blockWidth = (width + kFrameWidth - 1) / kFrameWidth;
  const int blockHeight = (height + kFrameHeight - 1) / kFrameHeight;
  const std::vector<Coverage> columns = AreaCoverage(kFrameWidth * blockWidth, width);
  const std::vector<Coverage> rows = AreaCoverage(kFrameHeight * blockHeight, height);
  // The blocks' columns reduced first, one frame row at a time: rows of blocks are
  // the frame's rows repeated.
  std::vector<double> narrowed(size_t(kFrameHeight) * width * 3);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      const Coverage& c = columns[size_t(x)];
      for (int k = 0; k < 3; ++k) {
        double sum = 0;
        for (size_t i = 0; i < c.weights.size(); ++i) {
          const int source = (c.first + int(i)) / blockWidth;
          sum += c.weights[i] * rgb[(size_t(y) * kFrameWidth + source) * 3 + k];
        }
        narrowed[(size_t(y) * width + x) * 3 + k] = sum;
      }
    }
  }
  RgbImage scaled(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const Coverage& c = rows[size_t(y)];
    for (int x = 0; x < width * 3; ++x) {
      double sum = 0;
      for (size_t i = 0; i < c.weights.size(); ++i) {
        const int source = (c.first + int(i)) / blockHeight;
        sum += c.weights[i] * narrowed[size_t(source) * width * 3 + x];
      }
      scaled[size_t(y) * width * 3 + x] = uint8_t(std::clamp(int(sum + 0.5), 0, 255));
    }
  }
  return scaled;
}

uint64_t HashBytes(const uint8_t* bytes, size_t count, uint64_t seed) {
  // A word at a time: hashing every frame must not cost more than drawing it.
  uint64_t hash = seed;
  for (size_t i = 0; i < count; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + i, count - i < 8 ? count - i : 8);
    hash = (hash ^ word) * 0x100000001B3ull;
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  return hash ^ (hash >> 33);
}
