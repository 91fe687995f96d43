// The first scene: a cloud of drifting, glowing points under picture bands.
#pragma once

#include <cstdint>

extern uint16_t PointCount;

void RunPointCloudScene();
