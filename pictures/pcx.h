// The decoder of the 256-colour PCX images of the picture file.
#pragma once

#include <cstdint>

#include "display/frame_buffer.h"

// Decodes the PCX image of `length` bytes at offset 0 of `source` into `destination`
// from offset 0, and takes its last 768 bytes as PicturePalette. Only Ymin, Ymax and
// BytesPerLine are read from the header; nothing is validated.
void DecodePcx(FrameBuffer source, FrameBuffer destination, uint16_t length);
