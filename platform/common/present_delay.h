// How late a retrace's image is put up: taken when the main flow first looks in that
// retrace, then scaled and put up by the window's presenter, or drawn on the page's
// canvas, a millisecond or so after its retrace began, more in a scene that looks late
// or in a look that costs more. The sound kit adds this delay to the moment it answers
// for, so a cue's image is put up as its row is heard, not that much after.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace timing {

// The latest delays and their median: the delay a scene keeps from frame to frame,
// which one stalled present does not move.
class PresentDelays {
 public:
  void Record(int64_t delayNs);
  // The median of the latest delays; 0 before the first.
  int64_t Typical() const;

 private:
  static constexpr size_t kKept = 9;
  std::array<int64_t, kKept> latest_{};
  size_t count_ = 0;  // recorded so far, of which the last kKept are kept
};

// A new image has been put up `delayNs` after its retrace began.
void RecordPresentDelay(int64_t delayNs);
void ForgetPresentDelays();
// Any thread: the typical delay of the latest presents; 0 before any.
int64_t TypicalPresentDelay();
// From now to the moment the image drawn now is put up: the start of the next retrace
// plus the typical delay; 0 before the retraces run.
int64_t UntilNextImagePutUp();

}  // namespace timing
