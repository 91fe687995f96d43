// The song's frame on the clock alone. The moments asked about do not always rise:
// each is the next retrace plus a present delay that can fall, read from two clocks.
#include "soundkit/realtime/silent_clock.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kSecond = 1000000000;

TEST(SilentClock, RunsAtItsRateFromTheFrameItStartsAt) {
  SilentClock clock;
  clock.Start(5 * kSecond, 0, 44100);
  EXPECT_EQ(clock.FrameAt(5 * kSecond), 0u);
  EXPECT_EQ(clock.FrameAt(6 * kSecond), 44100u);
  EXPECT_EQ(clock.FrameAt(6 * kSecond + kSecond / 2), 66150u);
  // From a server gone: the frame last heard, exactly, and on from there.
  clock.Start(100 * kSecond, 123457, 48000);
  EXPECT_EQ(clock.FrameAt(100 * kSecond), 123457u);
  EXPECT_EQ(clock.FrameAt(101 * kSecond), 123457u + 48000u);
}

TEST(SilentClock, AnEarlierMomentNeverTakesTheSongBack) {
  SilentClock clock;
  clock.Start(5 * kSecond, 0, 44100);
  // A few nanoseconds before the start: the song stands at its start.
  EXPECT_EQ(clock.FrameAt(5 * kSecond - 3), 0u);
  EXPECT_EQ(clock.FrameAt(7 * kSecond), 88200u);
  // Asked a little earlier than last time: the answer stays where it was.
  EXPECT_EQ(clock.FrameAt(7 * kSecond - 2000000), 88200u);
  EXPECT_EQ(clock.FrameAt(8 * kSecond), 132300u);
  // A new start begins afresh.
  clock.Start(100 * kSecond, 10, 44100);
  EXPECT_EQ(clock.FrameAt(99 * kSecond), 10u);
}

TEST(SilentClock, DaysOfRunningDoNotOverflow) {
  SilentClock clock;
  clock.Start(0, 0, 48000);
  const int64_t fiveDays = int64_t(5) * 24 * 3600 * kSecond;
  EXPECT_EQ(clock.FrameAt(fiveDays), uint64_t(5) * 24 * 3600 * 48000);
}

}  // namespace
