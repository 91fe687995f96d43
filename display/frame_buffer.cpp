#include "display/frame_buffer.h"

#include <cstring>

FrameBuffer Buffer1;
FrameBuffer Buffer2;
FrameBuffer Buffer3;

namespace {

constexpr uint32_t kCopiedBytes = 63680;  // rows 0 to 198

[[noreturn]] void ExitForLackOfMemory() {
  SetTextMode();
  ConsoleWriteLine("");
  ConsoleWriteLine("Demo can not start... Try to free more memory...");
  // Blocks taken before the failure are left to the end of the program. The run did
  // not happen: the exit code says so.
  DosExit(1);
}

}  // namespace

FrameBuffer AllocateFrameBuffer(uint16_t paragraphs) {
  uint16_t segment = 0;
  if (!DosAllocateBlock(paragraphs, &segment)) ExitForLackOfMemory();
  std::memset(SegmentMemory(segment), 0, uint32_t(paragraphs) * 16);
  return segment;
}

void FreeFrameBuffer(FrameBuffer buffer) { DosFreeBlock(buffer); }

void SetGraphicsMode() { BiosSetVideoMode(kGraphicsMode13h); }

void SetTextMode() { BiosSetVideoMode(kTextMode3); }

void WaitVerticalRetrace() { VgaWaitRetrace(); }

void CopyFrame(FrameBuffer source, FrameBuffer destination) {
  // The bottom row is left out on purpose: it keeps whatever the destination held.
  std::memmove(FrameBytes(destination), FrameBytes(source), kCopiedBytes);
}

void MergeFrame(FrameBuffer base, FrameBuffer overlay, FrameBuffer destination) {
  const uint8_t* b = FrameBytes(base);
  const uint8_t* o = FrameBytes(overlay);
  uint8_t* d = FrameBytes(destination);
  for (uint32_t i = 0; i < kScreenBytes; ++i) d[i] = o[i] != 0 ? o[i] : b[i];
}

void ClearFrame(FrameBuffer buffer, uint8_t value) { std::memset(FrameBytes(buffer), value, kScreenBytes); }
