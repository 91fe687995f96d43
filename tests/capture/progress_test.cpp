// The capture's progress: how much of the run is done, against where the run will
// stop, not only against the end of the intro.
#include <gtest/gtest.h>

#include "tools/capture/progress.h"

namespace {

TEST(CaptureProgress, CountsTowardsTheEndThatComesFirst) {
  struct Case {
    const char* name;
    std::vector<const char*> args;
    uint64_t frame;
    uint16_t position, row;
    double done;
  };
  // The intro ends on row 607 of the song, counted from 0: six positions of 64 rows,
  // the greetings' 16, 32, 32 and five of 16, then row 63 of the last.
  const Case cases[] = {
      {"the whole intro, in the greetings", {}, 3000, 7, 16, 416 / 607.0},
      {"the whole intro, the greetings' short positions counted as they play", {}, 3900, 10, 0, 480 / 607.0},
      {"the whole intro, at its last row", {}, 6184, 14, 63, 1},
      {"five frames before --stop-frame 2500", {"--stop-frame", "2500"}, 2495, 4, 53, 0.998},
      {"half way to --stop-time 10", {"--stop-time", "10"}, 350, 0, 0, 0.5},
      {"half way to --stop-position 2:0", {"--stop-position", "2:0"}, 1000, 1, 0, 0.5},
      {"a stop past the intro's end", {"--stop-frame", "20000"}, 3000, 7, 16, 416 / 607.0},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("emberfog-capture")};
    for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
    CaptureOptions options;
    std::string error;
    ASSERT_EQ(ParseCaptureOptions(int(argv.size()), argv.data(), options, error), CaptureRequest::kCapture)
        << c.name << ": " << error;
    EXPECT_NEAR(FractionDone(options, c.frame, c.position, c.row), c.done, 0.001) << c.name;
  }
}

}  // namespace
