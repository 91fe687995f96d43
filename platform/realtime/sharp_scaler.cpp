#include "platform/realtime/sharp_scaler.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/common/pixel_mix.h"

namespace realtime {

namespace {

// A whole row mixed from two, byte by byte: a loop the compiler turns into vector code.
void MixRows(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* output, int width) {
  const auto* from = reinterpret_cast<const uint8_t*>(a);
  const auto* to = reinterpret_cast<const uint8_t*>(b);
  auto* out = reinterpret_cast<uint8_t*>(output);
  const uint16_t keep = uint16_t(256 - weight);
  const uint16_t take = uint16_t(weight);
  for (int i = 0; i < width * 4; ++i) {
    out[i] = uint8_t(uint16_t(from[i] * keep + to[i] * take) >> 8);
  }
}

}  // namespace

std::vector<ScaleTap> PlanScale(int shown, int image) {
  std::vector<ScaleTap> taps(size_t(std::max(0, shown)));
  if (shown <= 0) return taps;
  // Output pixel o samples the enlarged image (`enlarged` pixels, each source pixel
  // `factor` of them) at its centre, linearly between the two nearest pixels, as a
  // GPU's linear filter does: at (o + 1/2) * enlarged / shown - 1/2, in halves here
  // so that it stays whole.
  const int factor = WholeFactor(shown, image, INT_MAX);
  const int64_t enlarged = int64_t(factor) * image;
  const int64_t halves = 2 * int64_t(shown);
  for (int o = 0; o < shown; ++o) {
    const int64_t at = std::max<int64_t>(0, (2 * int64_t(o) + 1) * enlarged - shown);
    const int64_t pixel = std::min(at / halves, enlarged - 1);
    const int64_t fraction = at - pixel * halves;  // of `halves`
    const int source = int(pixel / factor);
    const bool nextIsAnother = pixel + 1 < enlarged && (pixel + 1) / factor != source;
    const int64_t weight = nextIsAnother ? std::min<int64_t>(255, (fraction * 256 + shown) / halves) : 0;
    taps[size_t(o)] = {uint16_t(source), uint16_t(weight)};
  }
  return taps;
}

SharpScaler::SharpScaler(Size shown)
    : shown_(shown), rows_(PlanScale(shown.height, kScreenHeight)), scaledRows_(size_t(std::max(0, shown.width)) * 2) {
  const std::vector<ScaleTap> columns = PlanScale(shown.width, kScreenWidth);
  for (size_t x = 0; x < columns.size(); ++x) {
    columnSources_.push_back(columns[x].source);
    if (columns[x].weight != 0) mixedColumns_.push_back({int(x), columns[x]});
  }
}

const uint32_t* SharpScaler::ScaledRow(int row) {
  uint32_t* out = scaledRows_.data() + size_t(row & 1) * size_t(shown_.width);
  if (scaledRowIn_[row & 1] == row) return out;
  scaledRowIn_[row & 1] = row;
  const uint8_t* indices = drawn_.Indices() + row * kScreenWidth;
  const uint32_t* colours = drawn_.Colours();
  uint32_t rowColours[kScreenWidth];
  for (int x = 0; x < kScreenWidth; ++x) rowColours[x] = colours[indices[x]];
  // Every column in its own pixel's colour first, a tight loop; then the few that
  // mix two.
  const uint16_t* sources = columnSources_.data();
  const int width = shown_.width;
  for (int x = 0; x < width; ++x) out[x] = rowColours[sources[x]];
  for (const MixedColumn& mixed : mixedColumns_) {
    out[mixed.column] = MixPixels(rowColours[mixed.tap.source], rowColours[mixed.tap.source + 1u], mixed.tap.weight);
  }
  return out;
}

RowSpan SharpScaler::Draw(const uint8_t* indices, const uint32_t* colours, uint32_t* output, ptrdiff_t pitch,
                          bool everything) {
  if (shown_.width <= 0 || shown_.height <= 0) return {0, 0};
  if (drawn_.Take(indices, colours, everything) == 0) return {0, 0};

  scaledRowIn_[0] = scaledRowIn_[1] = -1;  // scaled with the last frame's pixels
  RowSpan written{0, 0};
  bool wroteAny = false;
  const size_t width = size_t(shown_.width);
  for (int o = 0; o < shown_.height; ++o) {
    const ScaleTap tap = rows_[size_t(o)];
    const bool mixed = tap.weight != 0;
    if (!drawn_.RowChanged(tap.source) && !(mixed && drawn_.RowChanged(tap.source + 1))) continue;
    const uint32_t* own = ScaledRow(tap.source);
    uint32_t* out = output + o * pitch;
    if (mixed) {
      MixRows(own, ScaledRow(tap.source + 1), tap.weight, out, shown_.width);
    } else {
      std::memcpy(out, own, width * sizeof(uint32_t));
    }
    if (!wroteAny) written.first = o;
    written.end = o + 1;
    wroteAny = true;
  }
  return written;
}

}  // namespace realtime
