#include "icon.h"

#include <cstdio>

#include "tools/common/png_writer.h"

namespace {

// The cut: the letter E of the title with its glow, centred.
constexpr int kCutSize = 64;
constexpr int kCutLeft = 3;
constexpr int kCutTop = 17;

RgbImage Cut(const Picture& opening) {
  const RgbImage shown = ViewOpening(opening, 255);
  RgbImage cut(size_t(kCutSize) * kCutSize * 3);
  for (int y = 0; y < kCutSize; ++y) {
    for (int x = 0; x < kCutSize; ++x) {
      for (int k = 0; k < 3; ++k) {
        cut[size_t(y * kCutSize + x) * 3 + k] = shown[size_t((kCutTop + y) * kWidth + kCutLeft + x) * 3 + k];
      }
    }
  }
  return cut;
}

}  // namespace

RgbImage IconImage(const Picture& opening, int size) {
  const RgbImage cut = Cut(opening);
  RgbImage icon(size_t(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      for (int k = 0; k < 3; ++k) {
        int value = 0;
        if (size < kCutSize) {
          const int step = kCutSize / size;
          for (int j = 0; j < step; ++j) {
            for (int i = 0; i < step; ++i) value += cut[size_t((y * step + j) * kCutSize + x * step + i) * 3 + k];
          }
          value = (value + step * step / 2) / (step * step);
        } else {
          const int factor = size / kCutSize;
          value = cut[size_t((y / factor) * kCutSize + x / factor) * 3 + k];
        }
        icon[size_t(y * size + x) * 3 + k] = uint8_t(value);
      }
    }
  }
  return icon;
}

bool WriteIcons(const std::string& folder, const Picture& opening) {
  for (const int size : kIconSizes) {
    const std::string path = folder + "/emberfog-" + std::to_string(size) + ".png";
    if (!WritePng(path, size, size, IconImage(opening, size))) return false;
  }
  return true;
}

bool WriteWindowIconSource(const std::string& path, const Picture& opening) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  const RgbImage icon = IconImage(opening, kWindowIconSize);
  std::fprintf(out,
               "// Made by make-pictures: the window's icon, the same as the desktop entry's.\n"
               "#include <cstdint>\n\n"
               "extern const int kWindowIconSize = %d;\n"
               "extern const uint8_t kWindowIconRgb[] = {",
               kWindowIconSize);
  for (size_t i = 0; i < icon.size(); ++i) {
    std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n   " : " ", unsigned(icon[i]));
  }
  std::fprintf(out, "\n};\n");
  return std::fclose(out) == 0;
}
