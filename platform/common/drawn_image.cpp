#include "platform/common/drawn_image.h"

#include <cstring>

#include "platform/pc.h"

DrawnImage::DrawnImage() : indices_(kScreenBytes), rowChanged_(kScreenHeight) {}

int DrawnImage::Take(const uint8_t* indices, const uint32_t* colours, bool everything) {
  coloursChanged_ = !drawnBefore_ || std::memcmp(colours, colours_.data(), sizeof colours_) != 0;
  const bool allChanged = everything || coloursChanged_;
  changedRows_ = 0;
  for (int row = 0; row < kScreenHeight; ++row) {
    const size_t at = size_t(row) * kScreenWidth;
    const bool changed = allChanged || std::memcmp(indices + at, indices_.data() + at, kScreenWidth) != 0;
    rowChanged_[size_t(row)] = changed;
    changedRows_ += changed ? 1 : 0;
  }
  drawnBefore_ = true;
  if (changedRows_ == 0) return 0;
  std::memcpy(indices_.data(), indices, kScreenBytes);
  if (coloursChanged_) std::memcpy(colours_.data(), colours, sizeof colours_);
  return changedRows_;
}
