// The four-neighbour smoothing pass that spreads scattered bright pixels into a glow.
#pragma once

#include <cstdint>

#include "display/frame_buffer.h"

// Entry s: s / 4, truncated to 8 bits.
extern uint8_t QuarterTable[1025];

void BuildQuarterTable();
// One pass in place over rows 1 to 198.
void SmoothFrame(FrameBuffer buffer);
