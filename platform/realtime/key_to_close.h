// The last lines kept readable on a terminal that closes when the program ends, such
// as the one the desktop entry opens (--wait-at-end).
#pragma once

namespace realtime {

// Asks for a key on the console and waits for one; keys typed before the question do
// not answer it. Nothing is asked when standard input is no terminal.
void WaitForKeyToClose();

}  // namespace realtime
