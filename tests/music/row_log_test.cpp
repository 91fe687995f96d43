// The real-time output's hand-over between the audio thread and the main flow: the row
// log never gives a mixed pair, and the heard clock follows the last hand-over.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "soundkit/realtime/heard_clock.h"
#include "soundkit/row_log.h"

namespace {

TEST(RowLog, GivesTheNewestRowStartedAtOrBeforeAFrame) {
  RowLog log;
  EXPECT_FALSE([&] {
    RowStart r;
    return log.NewestAtOrBefore(1000, &r);
  }());
  log.Publish({100, 0, 0});
  log.Publish({200, 0, 1});
  log.Publish({300, 3, 20});
  RowStart found{};
  EXPECT_FALSE(log.NewestAtOrBefore(99, &found));
  ASSERT_TRUE(log.NewestAtOrBefore(100, &found));
  EXPECT_EQ(found.row, 0);
  ASSERT_TRUE(log.NewestAtOrBefore(299, &found));
  EXPECT_EQ(found.row, 1);
  ASSERT_TRUE(log.NewestAtOrBefore(1u << 30, &found));
  EXPECT_EQ(found.frame, 300u);
  EXPECT_EQ(found.position, 3);
  EXPECT_EQ(found.row, 20);
  log.Reset();
  EXPECT_FALSE(log.NewestAtOrBefore(1000, &found));
}

TEST(RowLog, ReaderNeverSeesAMixedPairWhileTheWriterRunsAhead) {
  // Each entry's position and row are functions of its frame; the writer laps the ring
  // many times while the reader keeps asking.
  RowLog log;
  constexpr uint64_t kEntries = 2000000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (uint64_t i = 1; i <= kEntries; ++i) log.Publish({i, uint16_t(i % 32768), uint16_t(i % 64)});
    done = true;
  });
  uint64_t reads = 0, lastFrame = 0;
  while (!done || reads == 0) {
    RowStart found{};
    if (!log.NewestAtOrBefore(uint64_t(1) << 39, &found)) continue;
    ++reads;
    ASSERT_EQ(found.position, found.frame % 32768);
    ASSERT_EQ(found.row, found.frame % 64);
    ASSERT_GE(found.frame, lastFrame);
    lastFrame = found.frame;
  }
  writer.join();
  EXPECT_GT(reads, 0u);
}

TEST(HeardClock, RunsOnFromTheLastAnchorNeverBackNorPastWhatWasHanded) {
  HeardClock clock;
  clock.Reset(44100);
  uint64_t heard = 0;
  EXPECT_FALSE(clock.HeardAt(0, &heard));
  const int64_t t = 1000000000;
  clock.Publish({t, -300, 4096});  // nothing heard yet: the start stays at frame 0
  ASSERT_TRUE(clock.HeardAt(t, &heard));
  EXPECT_EQ(heard, 0u);
  clock.Publish({t, 3584, 4608});
  ASSERT_TRUE(clock.HeardAt(t, &heard));
  EXPECT_EQ(heard, 3584u);
  ASSERT_TRUE(clock.HeardAt(t + 10000000, &heard));  // 10 ms: 441 frames
  EXPECT_EQ(heard, 3584u + 441);
  ASSERT_TRUE(clock.HeardAt(t + 5000000, &heard));  // never back
  EXPECT_EQ(heard, 3584u + 441);
  ASSERT_TRUE(clock.HeardAt(t + 100000000, &heard));  // never past what was handed over
  EXPECT_EQ(heard, 4608u - 1);
  clock.Publish({t + 11600000, 4000, 5120});  // a later report that the sink holds more
  ASSERT_TRUE(clock.HeardAt(t + 11600000, &heard));
  EXPECT_EQ(heard, 4608u - 1);  // still held: the clock does not step back
  ASSERT_TRUE(clock.HeardAt(t + 11600000 + 20000000, &heard));
  EXPECT_EQ(heard, 4000u + 882);
}

TEST(HeardClock, StandsStillWhileTheOutputWaitsForSound) {
  HeardClock clock;
  clock.Reset(44100);
  const int64_t t = 1000000000;
  clock.Publish({t, 3000, 8000, false});  // run dry, or not started: nothing moves on
  uint64_t heard = 0;
  ASSERT_TRUE(clock.HeardAt(t + 50000000, &heard));
  EXPECT_EQ(heard, 3000u);
  clock.Publish({t + 50000000, 3000, 8000, true});   // playing again
  ASSERT_TRUE(clock.HeardAt(t + 60000000, &heard));  // 10 ms: 441 frames
  EXPECT_EQ(heard, 3000u + 441);
}

}  // namespace
