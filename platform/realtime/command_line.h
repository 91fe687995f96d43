// The window's part of the intro's options.
#pragma once

#include "platform/command_line.h"

namespace realtime {

// Whether the window opens in fullscreen (--fullscreen).
bool FullscreenRequested();
// Whether the program asks for a key before it ends (--wait-at-end).
bool WaitAtEndRequested();

}  // namespace realtime
