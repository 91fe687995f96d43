#include "platform/common/byte_hash.h"

#include <cstring>

uint64_t HashBytes(const uint8_t* bytes, size_t count, uint64_t seed) {
  // A word at a time: hashing every frame must not cost more than drawing it.
  uint64_t hash = seed;
  for (size_t i = 0; i < count; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + i, count - i < 8 ? count - i : 8);
    hash = (hash ^ word) * 0x100000001B3ull;
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  return hash ^ (hash >> 33);
}
