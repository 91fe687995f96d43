// The PC keyboard's scan codes of set 1 for the keys of an SDL window.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <vector>

namespace realtime {

constexpr uint8_t kExtendedKeyPrefix = 0xE0;
constexpr uint8_t kBreakBit = 0x80;

// The bytes the keyboard controller delivers for a key press or release, in order:
// the make code (with its E0h prefix for the keys of the enhanced keyboard), or the
// make code | 80h on release. Empty for a key the PC keyboard does not have.
std::vector<uint8_t> SetOneBytes(SDL_Scancode key, bool pressed);

}  // namespace realtime
