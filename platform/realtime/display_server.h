// The display the window goes to: an X11 or Wayland server on Linux, the desktop on
// Windows. SDL also has drivers that show nothing (offscreen, dummy): a run there could
// be neither seen nor ended with Escape, so it is refused as having no display.
#pragma once

#include <string>

namespace realtime {

// Whether the system names a display to go to (DISPLAY or WAYLAND_DISPLAY on Linux).
bool DisplayNamed();
// Whether SDL's video driver of that name shows windows on this system's display.
bool DriverShowsWindows(const char* driver);
// "no display: " and why: nothing named, or nothing answering where it is named.
std::string NoDisplayReason(const std::string& sdlSays);

}  // namespace realtime
