// The terminal's escape sequences for the keys a PC keyboard has, as their scan codes.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/realtime/console_keys.h"

namespace {

TEST(TerminalKeySequences, GiveThePcScanCode) {
  // clang-format off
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
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(realtime::ScanCodeOfSequence(c.sequence), c.scanCode) << "ESC " << c.sequence;
  }
}

}  // namespace
