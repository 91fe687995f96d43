#include "platform/realtime/display_loss.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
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

std::atomic<bool> windowDestroyed{false};
XID watchedWindow = 0;
XErrorHandler earlierHandler = nullptr;

// An error about the window itself means it is gone: every later request about it,
// or about what was made for it (its GL context), fails until the intro has closed.
// Any other error is handled as before.
int OnError(Display* display, XErrorEvent* error) {
  if (watchedWindow != 0 && error->resourceid == watchedWindow) windowDestroyed.store(true);
  if (windowDestroyed.load()) return 0;
  return earlierHandler != nullptr ? earlierHandler(display, error) : 0;
}

// Xlib's own function, from the library SDL loaded.
template <typename Function>
Function XlibFunction(const char* name) {
  void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return nullptr;
  auto function = reinterpret_cast<Function>(::dlsym(xlib, name));
  ::dlclose(xlib);
  return function;
}

}  // namespace

void WatchForDisplayLoss() {
  const char* display = std::getenv("DISPLAY");
  displayName = display != nullptr ? display : "";
  // SDL loads Xlib itself; the handler goes into that same library.
  using IoErrorHandler = int (*)(void*);
  using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
  if (auto set = XlibFunction<SetIoErrorHandler>("XSetIOErrorHandler")) set(OnConnectionBroken);
}

bool DisplayLost() { return lost.load(); }

std::string DisplayLossReason() { return "lost the display: the X server at DISPLAY=" + displayName + " went away"; }

void WatchForWindowDestroyed(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watchedWindow = info.info.x11.window;
  // After SDL's own handler, which it set when it connected; the earlier one still
  // handles every other error.
  if (auto set = XlibFunction<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler")) earlierHandler = set(OnError);
}

bool WindowDestroyed() { return windowDestroyed.load(); }

}  // namespace realtime
