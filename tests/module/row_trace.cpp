/*
 * Drives a RenderBlock block by block and keeps one RowStart per change of order or row, stamped
 * with the time at the end of that block.
 */
#include "row_trace.h"

namespace module_test {

std::vector<RowStart> TraceRows(const RenderBlock& render, int rate, std::size_t blockFrames, double seconds) {
  std::vector<RowStart> rows;
  std::size_t rendered = 0;
  const std::size_t total = static_cast<std::size_t>(seconds * rate);
  while (rendered < total) {
    PlayPosition p = render(blockFrames);
    rendered += blockFrames;
    if (rows.empty() || rows.back().order != p.order || rows.back().row != p.row)
      rows.push_back({p.order, p.row, static_cast<double>(rendered) / rate});
  }
  return rows;
}

}  // namespace module_test
