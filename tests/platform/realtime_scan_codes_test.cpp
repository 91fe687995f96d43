#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/realtime/console_keys.h"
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

TEST(TerminalKeySequences, GiveThePcScanCode) {
  struct Case {
    const char* sequence;  // after the Escape
    uint8_t scanCode;
  } const cases[] = {
      {"[A", 0x48}, {"[B", 0x50}, {"[C", 0x4D}, {"[D", 0x4B},  // arrows
      {"OA", 0x48}, {"[1;5C", 0x4D},                           // application mode; Ctrl
      {"[H", 0x47}, {"OF", 0x4F}, {"[1~", 0x47}, {"[4~", 0x4F}, {"[7~", 0x47},
      {"[2~", 0x52}, {"[3~", 0x53}, {"[5~", 0x49}, {"[6~", 0x51},
      {"OP", 0x3B}, {"OS", 0x3E}, {"[11~", 0x3B}, {"[15~", 0x3F}, {"[17~", 0x40},
      {"[21~", 0x44}, {"[23~", 0x85}, {"[24~", 0x86},
      {"[[A", 0x3B}, {"[[E", 0x3F},  // the Linux console's F1 and F5
      {"[Z", 0x0F},                  // Shift+Tab
      // not keys: a focus report, a mouse report, bracketed paste, gaps in the numbers
      {"[I", 0}, {"[<0;3;4M", 0}, {"[200~", 0}, {"[16~", 0}, {"[~", 0}, {"O~", 0},
      {"", 0}, {"[", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(realtime::ScanCodeOfSequence(c.sequence), c.scanCode) << "ESC " << c.sequence;
  }
}

}  // namespace
