// What the web backend offers the web sound kit: its clock, and work to do on the main
// flow while the intro waits, since the page has no thread of its own for the music.
#pragma once

#include <cstdint>

namespace web {

// The page asked for the exact clock (?exact): every wait is one retrace, none is
// skipped, and the music is heard at exactly rate / 70 frames a retrace from the start
// of the graphics, as in the capture, so that the page shows the capture's frames, bit
// for bit, at their retraces.
bool ExactClock();
// Retraces waited for since the start, on the exact clock.
uint64_t ExactRetrace();

// A small piece of work, done while the intro waits for a key, or for a retrace when
// there is time to spare before it; it returns whether there is more to do.
void SetWaitWork(bool (*work)());

}  // namespace web
