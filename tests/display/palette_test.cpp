// The colour table protocol, the uploads and the clamped fade, watched at every retrace
// of the offline clock.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "display/frame_buffer.h"
#include "display/palette.h"
#include "platform/common/machine.h"
#include "platform/offline/offline.h"

namespace {

using Dac = std::array<uint8_t, 768>;

Dac CurrentDac() {
  Dac dac;
  std::copy_n(VgaDacComponents(), 768, dac.begin());
  return dac;
}

// Every colour table shown at a retrace from now on.
std::vector<Dac>& ShownTables() {
  static std::vector<Dac> shown;
  static bool listening = false;
  if (!listening) {
    offline::AddRetraceListener([](uint64_t, const uint8_t*, const uint8_t* dac) {
      Dac copy;
      std::copy_n(dac, 768, copy.begin());
      shown.push_back(copy);
    });
    listening = true;
  }
  return shown;
}

TEST(Palette, ComponentWritesMoveOnAfterEveryThirdAndKeepSixBits) {
  BlackPalette();
  const uint8_t colours[] = {1, 2, 3, 0xFF, 5, 6};
  SetDacColours(254, colours, 2);
  const Dac dac = CurrentDac();
  EXPECT_EQ((std::array<uint8_t, 6>{dac[762], dac[763], dac[764], dac[765], dac[766], dac[767]}),
            (std::array<uint8_t, 6>{1, 2, 3, 63, 5, 6}));
}

TEST(Palette, UploadPaletteWritesFromItsIndexOnDividedByFour) {
  for (int i = 0; i < 768; ++i) PicturePalette[i] = uint8_t(i % 256);
  struct Case {
    uint8_t first;
    int firstChanged;
  };
  for (const Case c : {Case{255, 255}, Case{0, 0}, Case{191, 191}}) {
    BlackPalette();
    UploadPalette(c.first);
    const Dac dac = CurrentDac();
    for (int entry = 0; entry < 256; ++entry) {
      for (int k = 0; k < 3; ++k) {
        const int i = entry * 3 + k;
        const int expected = entry >= c.firstChanged ? PicturePalette[i] >> 2 : 0;
        ASSERT_EQ(dac[i], expected) << "first " << int(c.first) << " entry " << entry;
      }
    }
  }
}

TEST(Palette, FadeInIsClampedAndHolds) {
  // Components 255, 7 and 3 in entry 0, the rest of the palette a ramp.
  for (int i = 0; i < 768; ++i) PicturePalette[i] = uint8_t(i * 7 % 256);
  PicturePalette[0] = 255;
  PicturePalette[1] = 7;
  PicturePalette[2] = 3;
  std::vector<Dac>& shown = ShownTables();
  shown.clear();
  const uint64_t start = offline::CurrentRetrace();
  FadeInPalette();
  ASSERT_EQ(offline::CurrentRetrace() - start, 256u + 120u);
  ASSERT_EQ(shown.size(), 376u);

  // Retrace k shows what level k - 2 wrote (the level is written after its retrace),
  // so level L is first seen at retrace L + 2; retrace 1 still shows what came before.
  auto shownAfterLevel = [&](int level) -> const Dac& { return shown[size_t(level) + 1]; };
  const Dac& first = shownAfterLevel(0);
  EXPECT_EQ(std::count(first.begin(), first.end(), 0), 768) << "the first step is black";
  const Dac& last = shownAfterLevel(255);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(last[i], PicturePalette[i] >> 2) << i;
  for (size_t k = 257; k < shown.size(); ++k) ASSERT_EQ(shown[k], last) << "held at " << k;

  // A component reaches its final value p / 4 at level 4 * (p / 4) and keeps it.
  struct Reach {
    int component;
    int finalValue;
    int levelReached;
  };
  for (const Reach r : {Reach{0, 63, 252}, Reach{1, 1, 4}, Reach{2, 0, 0}}) {
    for (int level = 0; level < 256; ++level) {
      const int value = shownAfterLevel(level)[r.component];
      if (level < r.levelReached) {
        ASSERT_LT(value, r.finalValue) << "component " << r.component << " level " << level;
      } else {
        ASSERT_EQ(value, r.finalValue) << "component " << r.component << " level " << level;
      }
    }
  }
}

TEST(Palette, ASecondFadeStartsFromBlackAgain) {
  for (int i = 0; i < 768; ++i) PicturePalette[i] = 200;
  FadeInPalette();
  std::vector<Dac>& shown = ShownTables();
  shown.clear();
  FadeInPalette();
  const Dac& firstStep = shown[1];
  EXPECT_EQ(std::count(firstStep.begin(), firstStep.end(), 0), 768);
}

}  // namespace
