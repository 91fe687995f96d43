// Windows' display is the desktop the program runs on: always there to be named, shown
// by SDL's windows driver alone.
#include "platform/realtime/display_server.h"

#include <cstring>

namespace realtime {

bool DisplayNamed() { return true; }

bool DriverShowsWindows(const char* driver) { return driver != nullptr && std::strcmp(driver, "windows") == 0; }

std::string NoDisplayReason(const std::string& sdlSays) {
  return "no display: no desktop to open a window on (" + sdlSays + ")";
}

}  // namespace realtime
