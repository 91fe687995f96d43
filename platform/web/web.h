// What the web backend offers the web sound kit: work to do on the main flow while the
// intro waits, since the page has no thread of its own for the music.
#pragma once

namespace web {

// Called at every look at the clock while the intro waits for a retrace or a key.
void SetWaitWork(void (*work)());

}  // namespace web
