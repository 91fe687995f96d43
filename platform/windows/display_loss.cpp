// Windows has no display server that can go away under the window: the presenter
// watches nothing, and the display is never lost.
#include "platform/realtime/display_loss.h"

namespace realtime {

void WatchForDisplayLoss() {}

bool DisplayLost() { return false; }

std::string DisplayLossReason() { return std::string(); }

}  // namespace realtime
