// The colour table: the palette of the last decoded picture, and the generic palette
// operations (all black, upload from an index on, the clamped fade from black).
#pragma once

#include <cstdint>

// 256 entries of red, green and blue, entry i at bytes 3i to 3i + 2.
using Palette = uint8_t[768];

// 8-bit components, as stored at the end of a PCX image; divided by 4 on the way to
// the colour table. Replaced by every decode.
extern Palette PicturePalette;

// Writes entries first, first + 1, ... from 6-bit components, through the colour
// table's index and data protocol.
void SetDacColours(uint8_t first, const uint8_t* components, int entryCount);

void BlackPalette();
void UploadPalette(uint8_t firstIndex);
// Brings the colour table from black to PicturePalette over 256 retraces, then holds
// it for 120 more.
void FadeInPalette();
