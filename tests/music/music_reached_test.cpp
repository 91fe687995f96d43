// MusicReached against positions that the scripted kit reports.
#include <gtest/gtest.h>

#include "music/music.h"
#include "tests/support/scripted_kit.h"

namespace {

struct Cue {
  uint16_t position;
  uint16_t row;
};

struct ReachedCase {
  uint16_t P, R;  // where the song stands
  Cue cue;
  bool reached;
};

bool ReachedAt(uint16_t P, uint16_t R, Cue cue) {
  SetMusicScript([=](uint64_t) { return MusicPosition{P, R}; });
  return MusicReached(cue.position, cue.row);
}

TEST(MusicReached, FollowsTheRulePerKindOfCue) {
  constexpr Cue k3_20{3, 20}, k1_63{1, 63}, k2_0{2, 0}, k0_20{0, 20}, k14_63{14, 63};
  // clang-format off
  const ReachedCase cases[] = {
      // The worked values.
      {0, 0, k3_20, false}, {0, 0, k1_63, false}, {0, 0, k2_0, true}, {0, 0, k0_20, false},
      {0, 20, k3_20, true}, {0, 20, k1_63, false}, {0, 20, k2_0, true}, {0, 20, k0_20, true},
      {1, 0, k3_20, false}, {1, 0, k1_63, false}, {1, 0, k2_0, false}, {1, 0, k0_20, false},
      {1, 63, k3_20, false}, {1, 63, k1_63, true}, {1, 63, k2_0, false}, {1, 63, k0_20, true},
      {2, 63, k3_20, false}, {2, 63, k1_63, true}, {2, 63, k2_0, true}, {2, 63, k0_20, true},
      {3, 19, k3_20, false}, {3, 19, k1_63, true}, {3, 19, k2_0, true}, {3, 19, k0_20, false},
      {3, 20, k3_20, true}, {3, 20, k1_63, true}, {3, 20, k2_0, true}, {3, 20, k0_20, true},
      {4, 0, k3_20, true}, {4, 0, k1_63, true}, {4, 0, k2_0, true}, {4, 0, k0_20, false},
      // Position 0 cues ignore the position; position 1 cues are plain song order.
      {40, 19, k0_20, false}, {40, 20, k0_20, true},
      {1, 62, k1_63, false}, {0, 63, k1_63, false}, {2, 0, k1_63, true},
      // Cues from position 2 on: song order, and true at position 0 with a high row.
      {13, 63, k14_63, false}, {14, 62, k14_63, false}, {14, 63, k14_63, true},
      {15, 0, k14_63, true}, {0, 62, k14_63, false}, {0, 63, k14_63, true},
      {1, 63, k14_63, false},
      // Unsigned 16-bit comparisons: the largest values are plain numbers.
      {65535, 0, k14_63, true}, {0, 65535, k14_63, true}, {65535, 65535, Cue{65535, 65535}, true},
      {65534, 65535, Cue{65535, 0}, false},
  };
  // clang-format on
  for (const ReachedCase& c : cases) {
    EXPECT_EQ(ReachedAt(c.P, c.R, c.cue), c.reached)
        << "song at (" << c.P << ", " << c.R << "), cue (" << c.cue.position << ", " << c.cue.row << ")";
  }
}

}  // namespace
