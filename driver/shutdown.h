// The Escape watch on the timer tick, and the one way out of a running intro.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// Only 1 arms the watch: set when the graphics begin, cleared when a shutdown begins.
extern uint8_t WatchEnabled;
// The tick handler that was installed before the watch took its place.
extern TickHandler SavedTickHandler;

// Runs at every timer tick; once armed, Escape as the keyboard's last byte ends the
// intro through Shutdown(0).
void EscapeWatch();

// Closes the picture file, returns to text mode, prints the farewell and credits
// (code 0 only), gives the tick back, stops the music, releases the frame buffers and
// exits with the code.
[[noreturn]] void Shutdown(uint8_t code);

// The fatal end of a run (its picture file fails, the machine fails under it): the
// same undoing as Shutdown, the message on its own line, and exit code 1.
[[noreturn]] void AbortIntro(const char* message);
