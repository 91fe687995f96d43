// Reading the console's keys from standard input, as the PC's keyboard services
// deliver them.
#pragma once

#include <cstdint>
#include <string_view>

namespace realtime {

// The PC scan code of the key that a terminal sends as an escape sequence, given the
// bytes after the Escape ("[A" for the up arrow, "OP" or "[11~" for F1...). The
// modifiers in a sequence are not looked at. 0: not a key we know.
uint8_t ScanCodeOfSequence(std::string_view sequence);

}  // namespace realtime
