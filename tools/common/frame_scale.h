// The capture's frames at another size than the screen's, for PNG pictures and video.
#pragma once

#include "platform/common/frame_image.h"

// The frame as the video shows it at `width` x `height` (4:3, each at least the
// frame's): every pixel first becomes a whole block of ceil(width / 320) x
// ceil(height / 200) pixels, so no row or column is doubled where its neighbour is
// not; the blocks are then reduced to the final size by area, so pixels stay sharp.
RgbImage ScaleFrame(const RgbImage& rgb, int width, int height);
