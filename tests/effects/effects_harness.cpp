/*
 * Gives the effect tests their shared state. The three buffers and one retrace listener are set up
 * once per process, and every test after that is reset to zeroed buffers and a still song. The
 * listener passes each retrace to whichever watcher WatchFrames last installed, counted from that
 * watch's start. CueScript turns a list of cues into a music script by asking CueAt which cue
 * holds.
 */
#include "tests/effects/effects_harness.h"

#include <cstring>

#include "display/frame_buffer.h"
#include "effects/smoothing.h"
#include "pictures/data_file.h"
#include "platform/common/machine.h"
#include "platform/offline/offline.h"

namespace {

// The listener is registered only once, so tests swap the watcher behind it instead of adding
// listeners of their own.
FrameWatcher currentWatcher;
uint64_t watchStart = 0;

void ForwardRetrace(uint64_t retrace, const uint8_t* screen, const uint8_t* dac) {
  if (currentWatcher) currentWatcher(retrace - watchStart, screen, dac);
}

}  // namespace

MusicScript CueScript(uint64_t start, std::vector<Cue> cues) {
  // The cues are moved into the script and looked up on every call, so the list must not be empty.
  return [start, cues = std::move(cues)](uint64_t retrace) {
    const Cue& cue = cues[CueAt(cues, retrace - start)];
    return MusicPosition{cue.at.position, cue.at.row};
  };
}

// Returns the highest index whose `from` has been reached, and 0 if none has. With cues from 0,
// 30, 60 and 90, 45 retraces gives index 1 and 90 gives index 3.
size_t CueAt(const std::vector<Cue>& cues, uint64_t retraces) {
  size_t at = 0;
  for (size_t i = 0; i < cues.size(); ++i) {
    if (cues[i].from <= retraces) at = i;
  }
  return at;
}

const uint8_t* CurrentDac() { return VgaDacComponents(); }

void EffectsTest::SetUp() {
  static bool prepared = false;
  // The allocation and the listener happen only on the first SetUp; a second listener would call
  // the watcher twice per retrace.
  if (!prepared) {
    Buffer1 = AllocateFrameBuffer(kFrameBufferParagraphs);
    Buffer2 = AllocateFrameBuffer(kFrameBufferParagraphs);
    Buffer3 = AllocateFrameBuffer(kFrameBufferParagraphs);
    offline::AddRetraceListener(ForwardRetrace);
    prepared = true;
  }
  BuildQuarterTable();
  for (FrameBuffer buffer : {Buffer1, Buffer2, Buffer3}) {
    std::memset(FrameBytes(buffer), 0, kBlockBytes);
  }
  currentWatcher = nullptr;
  SetMusicScript([](uint64_t) { return MusicPosition{0, 0}; });
}

void EffectsTest::TearDown() {
  currentWatcher = nullptr;
  CloseDataFile();
  scratch_.reset();  // after the picture file in it is closed
}

void EffectsTest::OpenPictureFile(const std::array<TestImage, 5>& pictures, uint32_t offset) {
  scratch_.emplace("emberfog-effects");
  WriteDataFile(kDataFileName, pictures);
  ASSERT_TRUE(OpenDataFile());
  SeekDataFile(offset);
}

void EffectsTest::WatchFrames(uint64_t start, FrameWatcher watcher) {
  // The start is set before the watcher, so the first retrace it sees is already counted from the
  // new start.
  watchStart = start;
  currentWatcher = std::move(watcher);
}
