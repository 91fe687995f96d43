// What the web backend offers the web sound kit: work to do on the main flow while the
// intro waits, since the page has no thread of its own for the music.
#pragma once

namespace web {

// A small piece of work, done while the intro waits for a key, or for a retrace when
// there is time to spare before it; it returns whether there is more to do.
void SetWaitWork(bool (*work)());

}  // namespace web
