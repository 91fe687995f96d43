// The terminal on standard input in raw mode (no echo, no line editing) from the first
// key read on, and its own mode put back on every way out.
#pragma once

namespace realtime {

// False when standard input is not a terminal; it is then left as it is.
bool EnterRawMode();
// Puts the terminal's own mode back; nothing to do when it is not raw.
void LeaveRawMode();

}  // namespace realtime
