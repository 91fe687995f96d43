// The window's part of the intro's options.
#pragma once

#include "platform/command_line.h"
#include "platform/realtime/window_settings.h"

namespace realtime {

// How the window starts (window_settings.h): its look (--look, EMBERFOG_LOOK or as
// remembered) and whether in fullscreen (--fullscreen or as remembered).
WindowSettings StartingSettings();
// Whether the program asks for a key before it ends (--wait-at-end).
bool WaitAtEndRequested();

}  // namespace realtime
