// Saves a Module as a Scream Tracker 3 file: header, order list, parapointers,
// instrument headers, packed patterns and unsigned PCM sample data, in that order,
// each block on a 16-byte boundary.
#pragma once

#include <cstdint>
#include <vector>

#include "module.h"

namespace music {

std::vector<uint8_t> WriteS3m(const Module& module);

}  // namespace music
