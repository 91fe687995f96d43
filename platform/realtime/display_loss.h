// The X server going away under the window (killed, or its connection cut). Xlib
// would print its own message and exit from the presenter thread, in the middle of
// the main flow; instead the presenter notes the loss and stops for good, and the main
// flow ends the run through the critical error path, after the usual undoing.
#pragma once

#include <string>

namespace realtime {

// Called on the presenter thread once SDL's X11 driver has connected.
void WatchForDisplayLoss();
// Whether the display was lost, and which: "lost the display: ...".
bool DisplayLost();
std::string DisplayLossReason();

}  // namespace realtime
