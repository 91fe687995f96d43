/*
 * Tracks which parts of a frame changed since the last one drawn. Take compares a new frame's
 * indices and colour table with the copy kept from the last frame and marks each row changed or
 * not. It then fills each row's span table in one of three ways: a single whole-row span, spans
 * found by FindChangedColumns, or no spans. The copy is replaced only when some row changed, while
 * the flags, counts and spans are rewritten on every call.
 */
#include "platform/common/drawn_image.h"

#include <bit>
#include <cstring>

#include "platform/pc.h"

DrawnImage::DrawnImage(bool findColumns)
    : findColumns_(findColumns),
      indices_(kScreenBytes),
      rowChanged_(kScreenHeight),
      spans_(kScreenHeight * kMostSpans),
      spanCounts_(kScreenHeight) {}

int DrawnImage::Take(const uint8_t* indices, const uint32_t* colours, bool everything) {
  // The first Take has no earlier colours to compare against, so it counts them as changed, and
  // every row is then whole.
  coloursChanged_ = !drawnBefore_ || std::memcmp(colours, colours_.data(), sizeof colours_) != 0;
  const bool allChanged = everything || coloursChanged_;
  changedRows_ = 0;
  for (int row = 0; row < kScreenHeight; ++row) {
    const size_t at = size_t(row) * kScreenWidth;
    const bool changed = allChanged || std::memcmp(indices + at, indices_.data() + at, kScreenWidth) != 0;
    rowChanged_[size_t(row)] = changed;
    changedRows_ += changed ? 1 : 0;
    // When everything counts as changed, each row gets one span covering all columns, so callers
    // can redraw without checking findColumns_.
    if (allChanged) {
      spans_[size_t(row) * kMostSpans] = {0, kScreenWidth};
      spanCounts_[size_t(row)] = 1;
    } else if (changed && findColumns_) {
      FindChangedColumns(row, indices + at, indices_.data() + at);
    } else {
      spanCounts_[size_t(row)] = 0;
    }
  }
  drawnBefore_ = true;
  // With no row changed, the kept copy stays as it was, and the next Take compares against the
  // same image.
  if (changedRows_ == 0) return 0;
  std::memcpy(indices_.data(), indices, kScreenBytes);
  if (coloursChanged_) std::memcpy(colours_.data(), colours, sizeof colours_);
  return changedRows_;
}

void DrawnImage::FindChangedColumns(int row, const uint8_t* now, const uint8_t* before) {
  ColumnSpan* spans = spans_.data() + size_t(row) * kMostSpans;
  size_t count = 0;
  // Eight columns at a time: the first and the last that differ in a word (the first
  // column in the lowest byte: every target is little-endian), fewer than kJoinedGap
  // apart as any two of one word are.
  for (int x = 0; x < kScreenWidth; x += 8) {
    uint64_t a, b;
    std::memcpy(&a, now + x, 8);
    std::memcpy(&b, before + x, 8);
    const uint64_t differ = a ^ b;
    if (differ == 0) continue;
    // Example: if only bytes 2 to 4 of the word at x=8 differ, countr_zero/8 is 2, so first = 10,
    // and countl_zero/8 is 3, so end = 8+8-3 = 13, giving columns 10 to 12.
    const int first = x + std::countr_zero(differ) / 8, end = x + 8 - std::countl_zero(differ) / 8;
    // A gap of fewer than kJoinedGap unchanged columns is merged into the previous span rather
    // than starting a new one, which keeps the spans few and within the kMostSpans slots each row
    // has.
    if (count > 0 && first - spans[count - 1].end < kJoinedGap) {
      spans[count - 1].end = uint16_t(end);
    } else {
      spans[count++] = {uint16_t(first), uint16_t(end)};
    }
  }
  spanCounts_[size_t(row)] = count;
}
