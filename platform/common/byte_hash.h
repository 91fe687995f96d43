// A short, stable name for a run of bytes, to compare frames and sound between runs
// and programs without keeping them: the capture's frame and audio hashes, the web
// page's frame hashes.
#pragma once

#include <cstddef>
#include <cstdint>

// FNV-1a over 8-byte little-endian words (the last one padded with zeros), with a
// final mix. `seed` chains runs together.
uint64_t HashBytes(const uint8_t* bytes, size_t count, uint64_t seed = 0xCBF29CE484222325ull);
