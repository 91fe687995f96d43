// The third scene: a picture that condenses out of sprayed points.
#pragma once

#include <cstdint>

#include "display/frame_buffer.h"

constexpr int32_t kMostSprayPairs = 2999;

// Pairs of points sprayed in the next frame: 0 to 2,999 between frames.
extern int32_t SprayCount;
// Makes the spray thicken until the count first reaches 3,000; 0 from then on.
extern int16_t SprayBias;
// Frames begun; sets the dark value that pulses between 0 and 50.
extern int32_t PulseClock;
extern int32_t PulseValue;
// Growth steps taken; sets the phase of the growth wave.
extern int32_t GrowthClock;

void RunPictureSprayScene();

// Zero pixels next to non-zero ones become the outline colour 247, unless the
// neighbours' 8-bit sum wraps to 0; other pixels are copied. Offsets 1 to 64,000.
void OutlinePicture(FrameBuffer source, FrameBuffer target);
// Values below 26 of Buffer2, offsets 1 to 64,000, are multiplied by 10.
void BrightenSource();

// A frame: DrawPictureSprayFrame (AdvancePulse, SprayPoints, SmoothFrame), the retrace
// wait, ShowPictureSprayFrame, GrowSprayCount.
void AdvancePulse();
// SprayCount pairs: a picture value (at most 230) and the pulse value into Buffer1.
void SprayPoints();
void DrawPictureSprayFrame();
// The spray under the outlined overlay until the music's cue, then alone.
void ShowPictureSprayFrame();
// The growth law: the next frame's SprayCount.
void GrowSprayCount();
