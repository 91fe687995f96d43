#include "display/palette.h"

#include "display/frame_buffer.h"

Palette PicturePalette;

namespace {

constexpr int kFadeLevels = 256;
constexpr int kHoldRetraces = 120;

}  // namespace

void SetDacColours(uint8_t first, const uint8_t* components, int entryCount) {
  VgaDacWriteIndex(first);
  for (int i = 0; i < entryCount * 3; ++i) VgaDacWriteComponent(components[i]);
}

void BlackPalette() {
  VgaDacWriteIndex(0);
  for (int i = 0; i < 768; ++i) VgaDacWriteComponent(0);
}

void UploadPalette(uint8_t firstIndex) {
  VgaDacWriteIndex(firstIndex);
  for (int i = 3 * firstIndex; i < 768; ++i) VgaDacWriteComponent(uint8_t(PicturePalette[i] >> 2));
}

void FadeInPalette() {
  // A clamped fade: every component rises one level a retrace and stops at its own
  // value, so dark colours are complete early and the brightest come last.
  for (int level = 0; level < kFadeLevels; ++level) {
    WaitVerticalRetrace();
    VgaDacWriteIndex(0);
    for (uint8_t p : PicturePalette) {
      const uint8_t shown = p > level ? uint8_t(level) : p;
      VgaDacWriteComponent(uint8_t(shown >> 2));
    }
  }
  for (int i = 0; i < kHoldRetraces; ++i) WaitVerticalRetrace();
}
