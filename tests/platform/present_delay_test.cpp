/*
 * Checks that PresentDelays reports the median of its latest delays, and that the shared record
 * behind TypicalPresentDelay is emptied by ForgetPresentDelays.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/common/present_delay.h"

namespace {

// Delays are in nanoseconds; this is one millisecond.
constexpr int64_t kMs = 1'000'000;

TEST(PresentDelays, TheMedianOfTheLatestPresents) {
  struct Case {
    const char* what;
    std::vector<int64_t> delays;
    int64_t typical;
  } const cases[] = {
      {"none yet", {}, 0},
      {"one", {3 * kMs}, 3 * kMs},
      {"a stalled present among steady ones", {1 * kMs, 1 * kMs, 40 * kMs, 1 * kMs, 1 * kMs}, 1 * kMs},
      {"a scene that looks later: followed within five presents",
       {1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs,  //
        8 * kMs, 8 * kMs, 8 * kMs, 8 * kMs, 8 * kMs},
       8 * kMs},
      {"four presents of a new scene are not yet its delay",
       {1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs, 1 * kMs,  //
        8 * kMs, 8 * kMs, 8 * kMs, 8 * kMs},
       1 * kMs},
  };
  for (const Case& c : cases) {
    timing::PresentDelays delays;
    // For example, 1, 1, 40, 1, 1 ms sort to 1, 1, 1, 1, 40, so the median is 1 ms and the stall
    // is ignored.
    for (const int64_t delay : c.delays) delays.Record(delay);
    EXPECT_EQ(delays.Typical(), c.typical) << c.what;
  }
}

TEST(PresentDelays, ForgottenWhenTheWindowOpensAgain) {
  timing::RecordPresentDelay(5 * kMs);
  EXPECT_EQ(timing::TypicalPresentDelay(), 5 * kMs);
  timing::ForgetPresentDelays();
  EXPECT_EQ(timing::TypicalPresentDelay(), 0);
}

}  // namespace
