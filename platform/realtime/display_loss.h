// The X server going away under the window (killed, or its connection cut). Xlib
// would print its own message and exit from the presenter thread, in the middle of
// the main flow; instead the presenter notes the loss and stops for good, and the main
// flow ends the run through the critical error path, after the usual undoing.
//
// The window destroyed from outside while the server stays (xdotool windowclose, a
// window manager's "destroy"): Xlib would print the first error about it and exit;
// instead it is noted, and the presenter asks the intro to close as a close button does.
#pragma once

#include <string>

struct SDL_Window;

namespace realtime {

// Called on the presenter thread once SDL's X11 driver has connected.
void WatchForDisplayLoss();
// Whether the display was lost, and which: "lost the display: ...".
bool DisplayLost();
std::string DisplayLossReason();

// Called on the presenter thread with the window, once it exists.
void WatchForWindowDestroyed(SDL_Window* window);
bool WindowDestroyed();

}  // namespace realtime
