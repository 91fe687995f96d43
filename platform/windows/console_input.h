// Standard input on Windows: the console's key records, or the bytes of a pipe or a
// file. Kept apart from the PC's header: Windows' own headers name a CriticalError too.
#pragma once

#include <cstdint>

namespace console_input {

// The next key pressed on the console: its character (ASCII), or 0 and the PC scan
// code for a key without one (arrows, function keys, the editing keys). Modifier keys
// alone are no keys. False when the console cannot be read.
bool ReadKey(uint8_t* character, uint8_t* scanCode);
// The next byte of a standard input that is no console; false at its end.
bool ReadByte(uint8_t* byte);
// Whether standard input is a console.
bool IsConsole();
// Drops the keys typed so far, unread.
void DropTypedKeys();

}  // namespace console_input
