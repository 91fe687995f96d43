// Frame buffers, the screen, the video modes, the retrace wait and the whole-frame
// transfers.
//
// A frame buffer is a whole 64 KB block held by its segment (0: not allocated). Its
// first kScreenBytes bytes are an image laid out as the screen (platform/pc.h); the
// bytes behind the image belong to the block, and the effects address it with 16-bit
// offsets that wrap inside it.
#pragma once

#include <cstdint>

#include "platform/pc.h"

using FrameBuffer = uint16_t;

constexpr uint32_t kBlockBytes = 65536;
constexpr uint16_t kFrameBufferParagraphs = 4096;

// The VGA memory of mode 13h, as a frame buffer.
constexpr FrameBuffer Screen = kVgaSegment;

extern FrameBuffer Buffer1;  // always receives the raw bytes of a picture
extern FrameBuffer Buffer2;
extern FrameBuffer Buffer3;

// The block's 65,536 bytes.
inline uint8_t* FrameBytes(FrameBuffer buffer) { return SegmentMemory(buffer); }

// Takes a zero-filled block; when there is none, ends the program with the memory
// message (exit code 1) and does not return.
FrameBuffer AllocateFrameBuffer(uint16_t paragraphs);
void FreeFrameBuffer(FrameBuffer buffer);

void SetGraphicsMode();
void SetTextMode();
void WaitVerticalRetrace();

// Rows 0 to 198 only: the bottom row of the destination is never written.
void CopyFrame(FrameBuffer source, FrameBuffer destination);
// The overlay's non-zero pixels cover the base; all 64,000 bytes are written.
void MergeFrame(FrameBuffer base, FrameBuffer overlay, FrameBuffer destination);
// The 64,000 image bytes; the rest of the block is left alone.
void ClearFrame(FrameBuffer buffer, uint8_t value);
