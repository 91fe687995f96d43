#include "platform/realtime/display_loss.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace realtime {

namespace {

std::atomic<bool> lost{false};
std::string displayName;

// Xlib calls this when the connection breaks, and exits if it returns: the thread
// parks here instead, and the main flow sees the loss at its next look.
int OnConnectionBroken(void*) {
  lost.store(true);
  for (;;) ::pause();
}

}  // namespace

void WatchForDisplayLoss() {
  const char* display = std::getenv("DISPLAY");
  displayName = display != nullptr ? display : "";
  // SDL loads Xlib itself; the handler goes into that same library.
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using IoErrorHandler = int (*)(void*);
  using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
  if (auto set = reinterpret_cast<SetIoErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) set(OnConnectionBroken);
  ::dlclose(xlib);
}

bool DisplayLost() { return lost.load(); }

std::string DisplayLossReason() { return "lost the display: the X server at DISPLAY=" + displayName + " went away"; }

}  // namespace realtime
