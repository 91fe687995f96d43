#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "platform/common/clock.h"
#include "platform/pc.h"

namespace {

using timing::RetraceAt;
using timing::RetraceStart;
using timing::TickDue;
using timing::TicksDueBy;

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kHour = 3600 * kSecond;
constexpr int64_t kYear = 365 * 24 * kHour;

TEST(RealtimeClock, RetracesAtSeventyPerSecond) {
  // clang-format off
  struct Case {
    int64_t elapsed;
    uint64_t retrace;
  } const cases[] = {
      {0, 0},
      {14'285'714, 0},  // 1/70 s is 14,285,714.28... ns
      {14'285'715, 1},
      {kSecond - 1, 69},
      {kSecond, 70},
      {kHour, 252'000},
      {kYear, 70ull * 365 * 24 * 3600},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(RetraceAt(c.elapsed), c.retrace) << c.elapsed << " ns";
  EXPECT_EQ(RetraceStart(1), 14'285'715);
  EXPECT_EQ(RetraceStart(70), kSecond);
}

TEST(RealtimeClock, TicksAtTheTimerRate) {
  // Tick k is due at k * 65,536 / 1,193,182 s.
  // clang-format off
  struct Case {
    int64_t elapsed;
    uint64_t ticks;
  } const cases[] = {
      {0, 0},
      {54'925'401, 0},  // the first tick: 54,925,401.6 ns
      {54'925'402, 1},
      {kSecond, 18},
      {kHour, 65'543},     // 3600 * 18.2065 = 65,543.5
      {kYear, 574'160'576},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(TicksDueBy(c.elapsed), c.ticks) << c.elapsed << " ns";
  // Clocks that count retraces (the offline one, the page's exact one) see the same
  // ticks at each retrace as the wall clock at that retrace's first nanosecond.
  for (uint64_t k = 0; k < 100'000; ++k) {
    ASSERT_EQ(timing::TicksDueByRetrace(k), TicksDueBy(RetraceStart(k))) << "retrace " << k;
  }
}

TEST(RealtimeClock, StartsAreTheFirstNanosecondOfEachCount) {
  // Checked near the start and a year on, where a 64-bit product would overflow.
  for (const uint64_t base : {uint64_t{0}, RetraceAt(kYear)}) {
    for (uint64_t k = base + 1; k < base + 500; ++k) {
      ASSERT_EQ(RetraceAt(RetraceStart(k)), k);
      ASSERT_EQ(RetraceAt(RetraceStart(k) - 1), k - 1);
    }
  }
  for (const uint64_t base : {uint64_t{0}, TicksDueBy(kYear)}) {
    for (uint64_t k = base + 1; k < base + 500; ++k) {
      ASSERT_EQ(TicksDueBy(TickDue(k)), k);
      ASSERT_EQ(TicksDueBy(TickDue(k) - 1), k - 1);
    }
  }
}

uint64_t ticksRun = 0;
void CountTick() { ++ticksRun; }

TEST(RealtimeClock, EveryWaitEndsAtALaterRetraceAndRunsTheTicksDueByThen) {
  SetTickHandler(CountTick);
  VgaWaitRetrace();  // starts the clock if nothing has yet
  const auto firstReturn = std::chrono::steady_clock::now();
  const uint64_t firstRetrace = RetraceAt(timing::ElapsedSinceStart());

  for (int i = 0; i < 70; ++i) {
    const int64_t before = timing::ElapsedSinceStart();
    VgaWaitRetrace();
    const int64_t after = timing::ElapsedSinceStart();
    // Never at once: called right at the start of a retrace, the call still waits
    // for the next one.
    ASSERT_GT(RetraceAt(after), RetraceAt(before)) << "wait " << i;
    ASSERT_GE(ticksRun, TicksDueBy(RetraceStart(RetraceAt(before) + 1))) << "wait " << i;
    ASSERT_LE(ticksRun, TicksDueBy(after)) << "wait " << i;
  }

  // Seventy waits pass seventy retraces, 69 periods at least by any other clock.
  const auto spent = std::chrono::steady_clock::now() - firstReturn;
  EXPECT_GE(RetraceAt(timing::ElapsedSinceStart()) - firstRetrace, 70u);
  EXPECT_GE(spent, std::chrono::nanoseconds(RetraceStart(69) - 1));
  SetTickHandler(nullptr);
}

}  // namespace
