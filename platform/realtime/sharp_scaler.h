// The 320x200 image scaled on the CPU to the shown rectangle, for windows without a
// GPU: as the GPU path does it, every pixel is first enlarged by whole factors into an
// even block, and the result is smoothed down to the shown size. Only where a block
// meets its neighbour does an output pixel mix two colours, so pixels stay sharp and
// every pixel row is equally tall.
//
// The scaler remembers the image it drew last: rows whose pixels and colours did not
// change are not drawn again, and the output keeps what they showed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/common/drawn_image.h"
#include "platform/realtime/window_geometry.h"

namespace realtime {

// Where one output pixel takes its colour: `source`, mixed with the next source pixel
// by weight / 256.
struct ScaleTap {
  uint16_t source;
  uint16_t weight;  // 0 to 255; 0 is the source pixel's own colour, exactly
};

// The taps of each output pixel along one direction, `shown` pixels wide, from
// `image` source pixels.
std::vector<ScaleTap> PlanScale(int shown, int image);

// The output rows [first, end) that were written; empty when first == end.
struct RowSpan {
  int first;
  int end;
  bool operator==(const RowSpan&) const = default;
};

class SharpScaler {
 public:
  explicit SharpScaler(Size shown);

  Size Shown() const { return shown_; }

  // Draws the image (320x200 colour indices, 256 colours as 32-bit words) into
  // `output`, `pitch` pixels a row. Only rows that changed since the last call are
  // written, unless `everything` (the output lost what it held).
  RowSpan Draw(const uint8_t* indices, const uint32_t* colours, uint32_t* output, ptrdiff_t pitch, bool everything);
  // The source rows that the last Draw found changed: 0 to 200.
  int ChangedRows() const { return drawn_.ChangedRows(); }

 private:
  // Source row `row` at the shown width, kept for the output rows that show it.
  const uint32_t* ScaledRow(int row);

  // An output column that mixes two source pixels.
  struct MixedColumn {
    int column;
    ScaleTap tap;
  };

  Size shown_;
  std::vector<uint16_t> columnSources_;  // each output column's own source pixel
  std::vector<MixedColumn> mixedColumns_;
  std::vector<ScaleTap> rows_;
  // Two source rows at the shown width, even rows in one and odd in the other: an
  // output row needs at most two neighbours, and the rows are drawn in order, so each
  // source row is scaled once a frame and stays in the cache while it is copied.
  std::vector<uint32_t> scaledRows_;
  int scaledRowIn_[2] = {-1, -1};
  DrawnImage drawn_;
};

}  // namespace realtime
