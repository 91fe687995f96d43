/*
 * Turns the screen frame into RGB at the capture's size. ScaleFrame gets area weights from
 * AreaCoverage, once for columns and once for rows, and applies them in two passes through a
 * double buffer. FramePainter picks its way at construction: with a CrtLook it draws through crt
 * into pixels_ and unpacks them; without one, Paint expands the frame and scales it only when the
 * size differs.
 */
#include "tools/common/frame_scale.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/pc.h"

namespace {

// How much of each of `from` source cells the `to` target cells cover, by area: for
// target cell t, the source cells [first, first + weights.size()) with their shares.
struct Coverage {
  int first;
  std::vector<double> weights;
};

// Example: from 3, to 2 gives step 1.5; target 0 takes source 0 at 2/3 and source 1 at 1/3, and
// target 1 takes source 1 at 1/3 and source 2 at 2/3. Each target's weights sum to 1.
std::vector<Coverage> AreaCoverage(int from, int to) {
  std::vector<Coverage> cells(size_t(to), Coverage{0, {}});
  const double step = double(from) / to;
  for (int t = 0; t < to; ++t) {
    const double begin = t * step, end = (t + 1) * step;
    Coverage& cell = cells[size_t(t)];
    cell.first = int(begin);
    // The check against from keeps rounding at the last cell from reading one cell past the end.
    for (int s = cell.first; s < from && s < end; ++s) {
      const double share = std::min(end, s + 1.0) - std::max(begin, double(s));
      cell.weights.push_back(share / step);
    }
  }
  return cells;
}

}  // namespace

RgbImage ScaleFrame(const RgbImage& rgb, int width, int height) {
  // Rounded up, so the blocks are never smaller than the target: width 1000 gives blocks 4 wide,
  // 1280 columns reduced to 1000.
  const int blockWidth = (width + kScreenWidth - 1) / kScreenWidth;
  const int blockHeight = (height + kScreenHeight - 1) / kScreenHeight;
  const std::vector<Coverage> columns = AreaCoverage(kScreenWidth * blockWidth, width);
  const std::vector<Coverage> rows = AreaCoverage(kScreenHeight * blockHeight, height);
  // The blocks' columns reduced first, one frame row at a time: rows of blocks are
  // the frame's rows repeated.
  std::vector<double> narrowed(size_t(kScreenHeight) * width * 3);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      const Coverage& c = columns[size_t(x)];
      for (int k = 0; k < 3; ++k) {
        double sum = 0;
        for (size_t i = 0; i < c.weights.size(); ++i) {
          // A block column divided by the block width is the screen pixel it repeats.
          const int source = (c.first + int(i)) / blockWidth;
          sum += c.weights[i] * rgb[(size_t(y) * kScreenWidth + source) * 3 + k];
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
      // Rounded to nearest and clamped, so rounding error cannot wrap a byte.
      scaled[size_t(y) * width * 3 + x] = uint8_t(std::clamp(int(sum + 0.5), 0, 255));
    }
  }
  return scaled;
}

FramePainter::FramePainter(Look look, int width, int height) : width_(width), height_(height) {
  if (look == Look::kCrt && crt::Fits(height)) {
    crt_ = std::make_unique<crt::CrtLook>(width, height);
    pixels_.resize(size_t(width) * size_t(height));
  }
}

FramePainter::~FramePainter() = default;

RgbImage FramePainter::Paint(const uint8_t* screen, const uint8_t* dac) {
  if (crt_ == nullptr) {
    const RgbImage rgb = ExpandFrame(screen, dac);
    // At the screen's own size the expanded frame is already final.
    return width_ == kScreenWidth && height_ == kScreenHeight ? rgb : ScaleFrame(rgb, width_, height_);
  }
  std::array<uint32_t, 256> colours;
  // The 256 colours are rebuilt on every call, so palette changes between frames show.
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = ExpandDacColour(dac + i * 3);
  crt_->Draw(screen, colours.data(), pixels_.data(), width_, true);
  RgbImage rgb(pixels_.size() * 3);
  for (size_t i = 0; i < pixels_.size(); ++i) {
    // Each packed pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    rgb[i * 3] = uint8_t(pixels_[i] >> 16);
    rgb[i * 3 + 1] = uint8_t(pixels_[i] >> 8);
    rgb[i * 3 + 2] = uint8_t(pixels_[i]);
  }
  return rgb;
}
