/*
 * Checks NextRandom against a fixed state sequence from zero: it returns the new state's high half
 * modulo the bound and advances the state on every call.
 */
#include "effects/random.h"

#include <gtest/gtest.h>

namespace {

struct RandomStep {
  uint32_t state;
  uint16_t below500;
};

// The first four steps from a zero state.
constexpr RandomStep kStepsFromZero[] = {{0x361962E9, 349}, {0x78E43A52, 448}, {0x211AC63B, 474}, {0xE49746A4, 19}};

// For example, 0x3619 is 13849, and 13849 mod 500 is 349.
TEST(NextRandom, StepsFromZeroStateGiveHighHalfModuloN) {
  RandomState = 0;
  for (const RandomStep& step : kStepsFromZero) {
    EXPECT_EQ(NextRandom(500), step.below500);
    EXPECT_EQ(RandomState, step.state);
  }
}

TEST(NextRandom, BoundOfOneAlwaysGivesZeroAndStillAdvances) {
  RandomState = 0;
  for (const RandomStep& step : kStepsFromZero) {
    EXPECT_EQ(NextRandom(1), 0);
    EXPECT_EQ(RandomState, step.state);
  }
}

TEST(NextRandom, LargestBoundKeepsTheHighHalf) {
  // 65,535 leaves every high half but 65,535 itself unchanged.
  RandomState = 0;
  // 13849 and 30948 are the high halves 0x3619 and 0x78E4 of the first two states.
  EXPECT_EQ(NextRandom(65535), 13849);
  EXPECT_EQ(NextRandom(65535), 30948);
}

}  // namespace
