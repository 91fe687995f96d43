// The output frame being heard now, from the output thread's last anchor: a moment on
// the steady clock and the frame being heard at it, as the output knows it (the
// server's reported latency, or what the device still held). Between anchors the
// clock runs at the output's rate while the sound runs, and never past what had been
// handed over when the anchor was taken: after a stall of the whole process the old
// anchor stands at the end of what the output had, which is where the sound stopped.
// The anchor is a sequence-counted record: the output thread never waits, the main
// flow reads again when an anchor came in between.
#pragma once

#include <atomic>
#include <cstdint>

struct HeardAnchor {
  int64_t timeNs;       // steady clock
  int64_t frame;        // output frame heard at timeNs; below 0 while none is heard yet
  uint64_t handedEnd;   // output frames handed to the output so far
  bool running = true;  // false while the output waits for sound (starting, or run dry)
};

class HeardClock {
 public:
  void Reset(uint32_t rate);

  // The output thread, after it has handed frames over or learnt the latency anew.
  void Publish(const HeardAnchor& anchor);

  // The main flow: the frame heard at `nowNs`; never behind an earlier answer, never
  // past the frames handed over. False before the first anchor.
  bool HeardAt(int64_t nowNs, uint64_t* frame);

  static int64_t NowNs();

 private:
  bool Read(HeardAnchor* anchor) const;

  uint32_t rate_ = 44100;
  uint64_t lastHeard_ = 0;             // main flow only
  std::atomic<uint64_t> sequence_{0};  // odd while the output thread writes
  std::atomic<int64_t> timeNs_{0};
  std::atomic<int64_t> frame_{0};
  std::atomic<uint64_t> handedEnd_{0};
  std::atomic<bool> running_{false};
};
