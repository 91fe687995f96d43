// The window runs on a presenter thread of its own, which owns everything SDL video:
// the window, its events and how it draws (window_drawing.h).
//
// Why a thread: the retraces come at 70 Hz from our own clock, while the monitor
// refreshes at whatever rate it has (60, 144 Hz...). A present that waits for the
// monitor's vertical sync would, on the main flow, tie the effects' pace to the
// monitor. So the main flow only drops each retrace's image into a one-slot mailbox
// and goes on; the presenter takes the newest image, draws it and presents, with
// vsync where there is a GPU (no tearing). On a 60 Hz monitor an image that is overtaken before the next refresh
// is never shown; on a 144 Hz monitor an image stays up for two refreshes; the pace
// of the effects is 70 Hz either way. The thread never calls into the system's code:
// key bytes go back through a queue that the main flow empties when it waits.
#include "platform/realtime/window.h"

#include <SDL2/SDL.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/common/clock.h"
#include "platform/common/frame_image.h"
#include "platform/common/present_delay.h"
#include "platform/pc.h"
#include "platform/realtime/display_loss.h"
#include "platform/realtime/display_server.h"
#include "platform/realtime/present_log.h"
#include "platform/realtime/scan_codes.h"
#include "platform/realtime/window_drawing.h"
#include "platform/realtime/window_geometry.h"
#include "platform/realtime/window_icon.h"

namespace realtime {

namespace {

constexpr const char* kWindowTitle = "Emberfog";
// How long the presenter waits for an image before it looks at the window's events.
constexpr std::chrono::milliseconds kEventPollInterval{8};
// An image that only repeats the one on the screen, at a later retrace, waits this
// long before it is put up again: the frame being drawn for that retrace usually
// overtakes it, and then only that frame is presented.
constexpr std::chrono::nanoseconds kRepeatDelay{timing::kNanosecondsPerSecond / int64_t(kRetracesPerSecond) / 2};

// How late images reach the screen is learnt from new images that change at least this
// many rows: a cue changes much of the picture, and its image takes as long as such a
// change does. A few changed rows go up sooner; a repeat waits on purpose.
constexpr int kBroadChangeRows = kScreenHeight / 2;

// Shared between the main flow and the presenter, under `mutex`.
std::mutex mutex;
std::condition_variable changed;
enum class PresenterState { Stopped, Starting, Running, Failed };
PresenterState state = PresenterState::Stopped;
std::string failure;
std::string drawingWay;
bool stopRequested = false;
std::unique_ptr<Image> newestImage = std::make_unique<Image>();
bool imageWaiting = false;
std::vector<uint8_t> keyBytes;
bool closeRequested = false;
bool presenterEnded = false;

std::thread presenter;
std::atomic<uint64_t> presentedImages{0};

// The presenter's own: what SDL gives it and the image it shows.
struct Presentation {
  SDL_Window* window = nullptr;
  WindowDrawing drawing;
  WindowSettings settings;  // as the keys left them
  bool rememberingFailed = false;
  bool closedForDestroyedWindow = false;  // its close request made
  std::unique_ptr<Image> shown = std::make_unique<Image>();
  std::unique_ptr<Image> taken = std::make_unique<Image>();
};

void QueueKeyBytes(const std::vector<uint8_t>& bytes) {
  std::lock_guard lock(mutex);
  keyBytes.insert(keyBytes.end(), bytes.begin(), bytes.end());
}

void RequestClose() {
  std::lock_guard lock(mutex);
  closeRequested = true;
}

void ToggleFullscreen(SDL_Window* window) {
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
}

// Writes what the keys switched to the settings file; a file that cannot be written is
// named once, and the run goes on.
void Remember(Presentation& presentation) {
  const std::filesystem::path path = WindowSettingsPath();
  std::string problem;
  if (path.empty() || WriteWindowSettings(path, presentation.settings, &problem)) return;
  if (!std::exchange(presentation.rememberingFailed, true)) std::fprintf(stderr, "emberfog: %s\r\n", problem.c_str());
}

// Handles the window's events; true when the picture must be drawn again.
bool HandleEvents(Presentation& presentation) {
  bool redraw = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool pressed = event.type == SDL_KEYDOWN;
        const SDL_Scancode key = event.key.keysym.scancode;
        if (pressed && !event.key.repeat &&
            (key == SDL_SCANCODE_F11 || (key == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0))) {
          ToggleFullscreen(presentation.window);
          presentation.settings.fullscreen = (SDL_GetWindowFlags(presentation.window) & SDL_WINDOW_FULLSCREEN) != 0;
          Remember(presentation);
        }
        if (pressed && !event.key.repeat && key == SDL_SCANCODE_F10) {
          WindowSettings& settings = presentation.settings;
          settings.look = settings.look == Look::kCrt ? Look::kSharp : Look::kCrt;
          presentation.drawing.SetLook(settings.look);
          redraw = true;
          Remember(presentation);
        }
        // The keyboard controller sees every key, the window's own ones too.
        QueueKeyBytes(SetOneBytes(key, pressed));
        break;
      }
      case SDL_QUIT: RequestClose(); break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) RequestClose();
        redraw = true;  // resized, exposed, moved to another monitor...
        break;
      case SDL_RENDER_DEVICE_RESET:
        presentation.drawing.DropTextures();
        redraw = true;
        break;
      case SDL_RENDER_TARGETS_RESET: redraw = true; break;
      default: break;
    }
  }
  // A window destroyed from outside closes the intro, once.
  if (WindowDestroyed() && !std::exchange(presentation.closedForDestroyedWindow, true)) RequestClose();
  return redraw;
}

// True when the image reached the screen.
bool Present(Presentation& presentation, bool imageChanged, bool windowChanged) {
  if (!presentation.drawing.Present(*presentation.shown, imageChanged, windowChanged)) return false;
  presentedImages.fetch_add(1, std::memory_order_relaxed);
  LogPresent(presentation.shown->retrace);
  return true;
}

bool OpenPresentation(Presentation& presentation, std::string* error) {
  const bool fullscreen = presentation.settings.fullscreen;
  // Signals keep their usual meaning; SDL would turn SIGINT and SIGTERM into events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (!DisplayNamed()) {
    *error = NoDisplayReason("");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = NoDisplayReason(std::string("SDL: ") + SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!DriverShowsWindows(driver)) {
    *error = NoDisplayReason(std::string("SDL found only its ") + (driver != nullptr ? driver : "no") + " driver");
    return false;
  }
  if (std::strcmp(driver, "x11") == 0) WatchForDisplayLoss();
  SDL_DisplayMode desktop{};
  Size size = DefaultWindowSize(0, 0);
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) size = DefaultWindowSize(desktop.w, desktop.h);
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  presentation.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                         size.height, flags | WindowDrawing::WindowFlags());
  if (presentation.window == nullptr) {
    // No OpenGL at all: a plain window, drawn on the CPU.
    presentation.window =
        SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
  }
  if (presentation.window == nullptr) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // As soon as it is on the screen, another program can destroy it.
  if (std::strcmp(driver, "x11") == 0) WatchForWindowDestroyed(presentation.window);
  ShowWindowIcon(presentation.window);
  std::string reason;
  if (!presentation.drawing.Open(presentation.window, &reason)) {
    *error = "cannot open a window: " + reason;
    return false;
  }
  presentation.drawing.SetLook(presentation.settings.look);
  SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
  return true;
}

void ClosePresentation(Presentation& presentation) {
  presentation.drawing.Close();
  // SDL hides a window before it destroys it and waits for the server to say it is
  // hidden, which a window already gone never is: the program is ending, and the
  // server frees what is left as it disconnects.
  if (WindowDestroyed()) return;
  if (presentation.window != nullptr) SDL_DestroyWindow(presentation.window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The presenter's last step, whichever way it ends.
void EndPresenter() {
  {
    std::lock_guard lock(mutex);
    presenterEnded = true;
  }
  changed.notify_all();
}

// Waits for the presenter to end and joins it; a presenter parked for good by a lost
// display is let go instead. The wait looks at the display every event poll.
void FinishPresenter(std::unique_lock<std::mutex>& lock) {
  while (!changed.wait_for(lock, kEventPollInterval, [] { return presenterEnded; })) {
    if (DisplayLost()) break;
  }
  const bool ended = presenterEnded;
  lock.unlock();
  if (ended) {
    presenter.join();
  } else {
    presenter.detach();
  }
  lock.lock();
  state = PresenterState::Stopped;
}

void RunPresenter(WindowSettings settings) {
  pthread_setname_np(pthread_self(), "presenter");  // for per-thread CPU figures
  Presentation presentation;
  presentation.settings = settings;
  std::string error;
  const bool opened = OpenPresentation(presentation, &error);
  {
    std::lock_guard lock(mutex);
    state = opened ? PresenterState::Running : PresenterState::Failed;
    failure = error;
    drawingWay = opened ? presentation.drawing.Way() : "";
  }
  changed.notify_all();
  if (!opened) {
    ClosePresentation(presentation);
    EndPresenter();
    return;
  }
  OpenPresentLog();

  Present(presentation, true, true);  // black until the first image comes
  uint64_t repeatRetrace = 0;         // a later retrace whose image, unchanged, waits to be put up again
  std::chrono::steady_clock::time_point repeatAt;
  for (;;) {
    bool newImage = false;
    {
      std::unique_lock lock(mutex);
      auto wakeAt = std::chrono::steady_clock::now() + kEventPollInterval;
      if (repeatRetrace != 0) wakeAt = std::min(wakeAt, repeatAt);
      changed.wait_until(lock, wakeAt, [] { return imageWaiting || stopRequested; });
      if (stopRequested) break;
      if (imageWaiting) {
        std::swap(presentation.taken, newestImage);
        imageWaiting = false;
        newImage = true;
      }
    }
    const bool windowChanged = HandleEvents(presentation);
    bool imageChanged = false;
    if (newImage) {
      const Image& taken = *presentation.taken;
      const Image& shown = *presentation.shown;
      imageChanged = taken.pixels != shown.pixels || taken.colours != shown.colours;
      if (imageChanged) {
        std::swap(presentation.shown, presentation.taken);
        repeatRetrace = 0;
      } else if (taken.retrace > shown.retrace) {
        if (repeatRetrace == 0) repeatAt = std::chrono::steady_clock::now() + kRepeatDelay;
        repeatRetrace = std::max(repeatRetrace, taken.retrace);
      }
    }
    if (!imageChanged && repeatRetrace != 0 && std::chrono::steady_clock::now() >= repeatAt) {
      presentation.shown->retrace = repeatRetrace;
      repeatRetrace = 0;
      Present(presentation, false, windowChanged);
    } else if (imageChanged || windowChanged) {
      if (Present(presentation, imageChanged, windowChanged) && imageChanged &&
          presentation.drawing.RedrawnRows() >= kBroadChangeRows) {
        timing::RecordPresentDelay(
            std::max<int64_t>(0, timing::ElapsedSinceStart() - timing::RetraceStart(presentation.shown->retrace)));
      }
    }
  }
  ClosePresentLog();
  ClosePresentation(presentation);
  EndPresenter();
}

}  // namespace

bool OpenWindow(std::string* error, const WindowSettings& settings) {
  if (WindowOpen()) return true;
  {
    std::lock_guard lock(mutex);
    state = PresenterState::Starting;
    stopRequested = false;
    presenterEnded = false;
    imageWaiting = false;
    keyBytes.clear();
    newestImage->pixels.fill(0);
  }
  presentedImages = 0;
  timing::ForgetPresentDelays();
  try {
    presenter = std::thread(RunPresenter, settings);
  } catch (const std::system_error& e) {
    state = PresenterState::Stopped;
    *error = std::string("cannot open a window: no thread for it: ") + e.what();
    return false;
  }
  std::unique_lock lock(mutex);
  while (!changed.wait_for(lock, kEventPollInterval, [] { return state != PresenterState::Starting; })) {
    if (DisplayLost()) break;
  }
  if (state == PresenterState::Running) return true;
  *error = DisplayLost() ? DisplayLossReason() : failure;
  FinishPresenter(lock);
  return false;
}

void CloseWindow() {
  if (!presenter.joinable()) return;
  std::unique_lock lock(mutex);
  stopRequested = true;
  changed.notify_all();
  // Without a server nothing of SDL can be undone: a lost display lets the presenter go.
  FinishPresenter(lock);
  keyBytes.clear();
}

bool WindowOpen() {
  std::lock_guard lock(mutex);
  return state == PresenterState::Running;
}

void PublishImage(const uint8_t* pixels, const uint8_t* dacComponents, uint64_t retrace) {
  {
    std::lock_guard lock(mutex);
    if (state != PresenterState::Running) return;
    Image& image = *newestImage;
    std::copy(pixels, pixels + kScreenBytes, image.pixels.begin());
    for (int i = 0; i < 256; ++i) image.colours[i] = ExpandDacColour(dacComponents + i * 3);
    image.retrace = retrace;
    imageWaiting = true;  // an image not yet taken is simply replaced
  }
  changed.notify_all();
}

std::vector<uint8_t> TakeWindowKeyBytes() {
  std::lock_guard lock(mutex);
  std::vector<uint8_t> taken;
  taken.swap(keyBytes);
  return taken;
}

bool TakeCloseRequest() {
  std::lock_guard lock(mutex);
  return std::exchange(closeRequested, false);
}

uint64_t PresentedImageCount() { return presentedImages.load(std::memory_order_relaxed); }

std::string WindowDrawingWay() {
  std::lock_guard lock(mutex);
  return state == PresenterState::Running ? drawingWay : "";
}

}  // namespace realtime
