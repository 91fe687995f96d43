// The window's keys as the PC keyboard's set 1 make and break codes.
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/realtime/scan_codes.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(WindowScanCodes, KeysGiveTheirSetOneMakeAndBreakCodes) {
  struct Case {
    SDL_Scancode key;
    Bytes press;
    Bytes release;
  } const cases[] = {
      {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
      {SDL_SCANCODE_A, {0x1E}, {0x9E}},
      {SDL_SCANCODE_0, {0x0B}, {0x8B}},
      {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
      {SDL_SCANCODE_F1, {0x3B}, {0xBB}},
      {SDL_SCANCODE_F10, {0x44}, {0xC4}},
      {SDL_SCANCODE_F11, {0x57}, {0xD7}},
      {SDL_SCANCODE_KP_7, {0x47}, {0xC7}},
      // the enhanced keyboard's own keys, behind E0h
      {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
      {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
      {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
      // not on a PC keyboard
      {SDL_SCANCODE_F13, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(realtime::SetOneBytes(c.key, true), c.press) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(realtime::SetOneBytes(c.key, false), c.release) << SDL_GetScancodeName(c.key);
  }
}

}  // namespace
