// The image a scaler drew last, so that it draws again only what changed: the rows
// whose colour indices differ, and in each the spans of columns that differ, or every
// row whole when the colours differ or the output lost what it held. The sharp scaler
// and the CRT look keep one each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Source columns [first, end) of a row.
struct ColumnSpan {
  uint16_t first;
  uint16_t end;
};

class DrawnImage {
 public:
  // With `findColumns`, it also finds which columns of each changed row changed.
  explicit DrawnImage(bool findColumns = false);

  // Compares the image (320x200 colour indices, 256 colours) with the one drawn last
  // and, when any row changed, keeps it in its place. The rows that changed: 0 to 200.
  int Take(const uint8_t* indices, const uint32_t* colours, bool everything);

  bool RowChanged(int row) const { return rowChanged_[std::size_t(row)] != 0; }
  bool ColoursChanged() const { return coloursChanged_; }
  int ChangedRows() const { return changedRows_; }
  // The columns of a changed row that changed, in order, when found; unchanged columns
  // fewer than kJoinedGap between two changed ones count as changed, so the spans are
  // few. The whole row when every row counts as changed.
  std::span<const ColumnSpan> ChangedColumns(int row) const {
    return {spans_.data() + std::size_t(row) * kMostSpans, spanCounts_[std::size_t(row)]};
  }
  static constexpr int kJoinedGap = 8;
  // The image drawn last.
  const uint8_t* Indices() const { return indices_.data(); }
  const uint32_t* Colours() const { return colours_.data(); }

 private:
  static constexpr std::size_t kMostSpans = 320 / (kJoinedGap + 1) + 1;
  void FindChangedColumns(int row, const uint8_t* now, const uint8_t* before);

  bool findColumns_;
  std::vector<uint8_t> indices_;
  std::array<uint32_t, 256> colours_{};
  std::vector<uint8_t> rowChanged_;
  std::vector<ColumnSpan> spans_;        // kMostSpans a row
  std::vector<std::size_t> spanCounts_;  // a row's spans in use
  bool drawnBefore_ = false;
  bool coloursChanged_ = false;
  int changedRows_ = 0;
};
