// The image a scaler drew last, so that it draws again only the rows that changed:
// those whose colour indices differ, or every row when the colours differ or the output
// lost what it held. The sharp scaler and the CRT look keep one each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class DrawnImage {
 public:
  DrawnImage();

  // Compares the image (320x200 colour indices, 256 colours) with the one drawn last
  // and, when any row changed, keeps it in its place. The rows that changed: 0 to 200.
  int Take(const uint8_t* indices, const uint32_t* colours, bool everything);

  bool RowChanged(int row) const { return rowChanged_[std::size_t(row)] != 0; }
  bool ColoursChanged() const { return coloursChanged_; }
  int ChangedRows() const { return changedRows_; }
  // The image drawn last.
  const uint8_t* Indices() const { return indices_.data(); }
  const uint32_t* Colours() const { return colours_.data(); }

 private:
  std::vector<uint8_t> indices_;
  std::array<uint32_t, 256> colours_{};
  std::vector<uint8_t> rowChanged_;
  bool drawnBefore_ = false;
  bool coloursChanged_ = false;
  int changedRows_ = 0;
};
