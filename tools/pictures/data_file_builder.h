// Draws the five pictures, checks them, fits each into its stored length and joins
// them into the data file.
#pragma once

#include <cstdint>
#include <vector>

#include "raster.h"

struct BuiltPicture {
  Picture picture;
  int detail = 0;                  // the finest level whose encoding fitted
  size_t encodedBytes = 0;         // header and lines, before the padding and the palette
  std::vector<size_t> finerBytes;  // the same for each finer level, which did not fit
};

// Fails with a message when a picture breaks a rule of its scene or does not fit
// even at the coarsest level of detail.
std::vector<BuiltPicture> BuildPictures();
std::vector<uint8_t> JoinDataFile(const std::vector<BuiltPicture>& pictures);
