// The first scene: a cloud of drifting, glowing points under picture bands.
#pragma once

#include <cstdint>

#include "display/frame_buffer.h"

constexpr uint16_t kMaxPoints = 1001;
constexpr uint16_t kDriftXLength = 134;  // entries the points walk through
constexpr uint16_t kDriftYLength = 108;
constexpr uint16_t kDriftTableLength = 1001;

// Points moved and drawn per frame: 1,001 from start-up, down to 1 as the scene ends.
extern uint16_t PointCount;

// Positions on a plane 320 bytes wide that wraps every 65,536 bytes; indices 1 to 1,001.
extern int16_t PointX[kMaxPoints + 1];
extern int16_t PointY[kMaxPoints + 1];
// Steps of -1, 0 or 1.
extern int16_t DriftX[kDriftTableLength];
extern int16_t DriftY[kDriftTableLength];
// Frames moved so far; sets the phase of the drift.
extern int32_t DriftFrame;
// Picture bands of the shown frame: 0 none, 1 top, 2 top and bottom, 3 none.
extern uint16_t OverlayMode;

void RunPointCloudScene();

// The steps of the scene, in the order a frame takes them.
void InitPoints();
// Moves every point one step, draws it into the field (Buffer1), advances DriftFrame.
void MovePoints();
// The field's top three bits into Buffer2: eight shades.
void ShadeField();
void UpdateOverlayMode();
// Lays the 16,000 bytes of Buffer3 from start + 2 on over the target; 0 is transparent.
void OverlayBand(uint16_t start, FrameBuffer target);
// One frame into Buffer2, everything up to showing it.
void DrawPointCloudFrame();
