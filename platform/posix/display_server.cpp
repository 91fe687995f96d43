/*
 * Tells from the environment whether a display server is named and which SDL video drivers show
 * windows, and builds the message for when no window can be had, naming each display variable that
 * is set.
 */
#include "platform/realtime/display_server.h"

#include <cstdlib>
#include <cstring>

namespace realtime {

namespace {

// A variable that is set but empty counts as not set.
bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool DisplayNamed() { return Named("DISPLAY") || Named("WAYLAND_DISPLAY"); }

bool DriverShowsWindows(const char* driver) {
  // Only these two names count; any other driver, or null, gives false.
  return driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

std::string NoDisplayReason(const std::string& sdlSays) {
  if (!DisplayNamed()) return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  std::string reason = "no display: no X11 or Wayland server answers at";
  if (Named("DISPLAY")) reason += std::string(" DISPLAY=") + std::getenv("DISPLAY");
  if (Named("WAYLAND_DISPLAY")) reason += std::string(" WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
  return reason + " (" + sdlSays + ")";
}

}  // namespace realtime
