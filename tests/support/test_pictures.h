// Picture files for tests, encoded by the picture generator's own PCX encoder.
#pragma once

#include <array>
#include <string>

#include "raster.h"

using TestImage = Picture;

// Five images of the picture file's lengths: picture k (1 to 5) shows horizontal
// stripes of value 16k + row / 25 and has palette entries (k, i, 255 - i).
std::array<TestImage, 5> StripedPictures();

// Writes the five images, each encoded to its stored length, back to back.
void WriteDataFile(const std::string& path, const std::array<TestImage, 5>& pictures);
