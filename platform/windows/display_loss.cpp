// Windows has no display server that can go away under the window, and no other
// program can destroy it: the presenter watches nothing.
#include "platform/realtime/display_loss.h"

namespace realtime {

void WatchForDisplayLoss() {}

bool DisplayLost() { return false; }

std::string DisplayLossReason() { return std::string(); }

void WatchForWindowDestroyed(SDL_Window*) {}

bool WindowDestroyed() { return false; }

}  // namespace realtime
