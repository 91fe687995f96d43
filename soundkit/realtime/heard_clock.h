// The output frame being heard now, from the audio thread's last hand-over: the frames
// handed to the device before it, less those the device still held, plus the time
// since. The anchor is a sequence-counted record: the audio thread never waits, the
// main flow reads again when a hand-over came in between.
#pragma once

#include <atomic>
#include <cstdint>

struct HandOver {
  uint64_t framesBefore;  // output frames handed to the device before this hand-over
  uint64_t frames;        // frames handed over now
  int64_t timeNs;         // steady clock when the device asked for them
};

class HeardClock {
 public:
  // `queuedFrames`: what the device still has to play when it asks for more.
  void Reset(uint32_t rate, uint64_t queuedFrames);

  // The audio thread, after it has handed the frames over.
  void Publish(const HandOver& handOver);

  // The main flow: the frame heard at `nowNs`; never behind an earlier answer, never
  // past the frames handed over. False before the first hand-over.
  bool HeardAt(int64_t nowNs, uint64_t* frame);

  static int64_t NowNs();

 private:
  bool Read(HandOver* handOver) const;

  uint32_t rate_ = 44100;
  uint64_t queuedFrames_ = 0;
  uint64_t lastHeard_ = 0;  // main flow only
  std::atomic<uint64_t> sequence_{0};  // odd while the audio thread writes
  std::atomic<uint64_t> framesBefore_{0};
  std::atomic<uint64_t> frames_{0};
  std::atomic<int64_t> timeNs_{0};
};
