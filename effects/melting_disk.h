// The second scene: a disk of coloured noise that melts, under a picture.
#pragma once

#include <cstdint>

#include "display/frame_buffer.h"
#include "display/palette.h"

constexpr uint16_t kAspectTableLength = 210;
constexpr uint16_t kDiffusionUpdatesPerFrame = 5000;

// The effect's own generator: two 16-bit words, kept from frame to frame.
struct DiffusionState {
  uint16_t a;
  uint16_t b;
};
extern DiffusionState DiffusionRandom;

// Rows into horizontal pixel units: a row is 1.2 times as tall as a pixel is wide.
extern uint8_t AspectTable[kAspectTableLength];
// The disk's colours: three cosine waves of different periods; entry 255 is a red.
extern Palette RainbowPalette;

void RunMeltingDiskScene();

// The two tables, the same on every call.
void FillAspectTable();
void FillRainbowPalette();
// One step of DiffusionRandom.
void StepDiffusionRandom();
// Fills both tables, loads RainbowPalette into the colour table, draws the noise disk into the
// buffer (leaving undrawn pixels alone) and seeds DiffusionRandom for the melt.
void SetupDiffusion(FrameBuffer buffer);
// `count` random updates in place anywhere in the buffer's 64 KB block.
void DiffuseFrame(FrameBuffer buffer, uint16_t count);
// Lays Buffer3 over Buffer2 one pixel to the left; values 128 to 240 are transparent.
void LayPictureOverMelt();
// One frame into Buffer2, everything up to showing it.
void DrawMeltingDiskFrame();
