// The window runs on a presenter thread of its own, which owns everything SDL video:
// the window, its events, the renderer and the textures.
//
// Why a thread: the retraces come at 70 Hz from our own clock, while the monitor
// refreshes at whatever rate it has (60, 144 Hz...). A present that waits for the
// monitor's vertical sync would, on the main flow, tie the effects' pace to the
// monitor. So the main flow only drops each retrace's image into a one-slot mailbox
// and goes on; the presenter takes the newest image, draws it and presents with vsync
// (no tearing). On a 60 Hz monitor an image that is overtaken before the next refresh
// is never shown; on a 144 Hz monitor an image stays up for two refreshes; the pace
// of the effects is 70 Hz either way. The thread never calls into the system's code:
// key bytes go back through a queue that the main flow empties when it waits.
#include "platform/realtime/window.h"

#include <SDL2/SDL.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/realtime/present_log.h"
#include "platform/realtime/scan_codes.h"
#include "platform/realtime/window_geometry.h"

namespace realtime {

namespace {

constexpr const char* kWindowTitle = "Emberfog";
constexpr int kImagePixels = kImageWidth * kImageHeight;
// How long the presenter waits for an image before it looks at the window's events.
constexpr std::chrono::milliseconds kEventPollInterval{8};

struct Image {
  std::array<uint8_t, kImagePixels> pixels{};
  std::array<uint32_t, 256> colours{};  // ARGB8888
  uint64_t retrace = 0;                  // the retrace it was finished at
};

// Shared between the main flow and the presenter, under `mutex`.
std::mutex mutex;
std::condition_variable changed;
enum class PresenterState { Stopped, Starting, Running, Failed };
PresenterState state = PresenterState::Stopped;
std::string failure;
bool stopRequested = false;
std::unique_ptr<Image> newestImage = std::make_unique<Image>();
bool imageWaiting = false;
std::vector<uint8_t> keyBytes;

std::thread presenter;
std::atomic<uint64_t> presentedImages{0};

// The presenter's own: what SDL gives it and the image it shows.
struct Presentation {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* image = nullptr;       // 320x200, the shown image
  SDL_Texture* preScaled = nullptr;   // whole multiples of 320x200
  Size preScaledSize{0, 0};
  int largestTexture = 0;
  std::unique_ptr<Image> shown = std::make_unique<Image>();
  std::array<uint32_t, kImagePixels> argb{};
};

uint32_t ExpandToArgb(const uint8_t* rgb6) {
  // The DAC's 6-bit components to 8 bits with the top bits repeated: 63 is 255.
  auto expand = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
  return 0xFF000000u | expand(rgb6[0]) << 16 | expand(rgb6[1]) << 8 | expand(rgb6[2]);
}

void QueueKeyBytes(const std::vector<uint8_t>& bytes) {
  std::lock_guard lock(mutex);
  keyBytes.insert(keyBytes.end(), bytes.begin(), bytes.end());
}

void ToggleFullscreen(SDL_Window* window) {
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
}

void DropTextures(Presentation& presentation) {
  if (presentation.preScaled != nullptr) SDL_DestroyTexture(presentation.preScaled);
  if (presentation.image != nullptr) SDL_DestroyTexture(presentation.image);
  presentation.preScaled = presentation.image = nullptr;
  presentation.preScaledSize = {0, 0};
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
            (key == SDL_SCANCODE_F11 ||
             (key == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0))) {
          ToggleFullscreen(presentation.window);
        }
        // The keyboard controller sees every key, the window's own ones too.
        QueueKeyBytes(SetOneBytes(key, pressed));
        break;
      }
      case SDL_QUIT:
        QueueKeyBytes(SetOneBytes(SDL_SCANCODE_ESCAPE, true));
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          QueueKeyBytes(SetOneBytes(SDL_SCANCODE_ESCAPE, true));
        }
        redraw = true;  // resized, exposed, moved to another monitor...
        break;
      case SDL_RENDER_DEVICE_RESET:
        DropTextures(presentation);
        redraw = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
        redraw = true;
        break;
      default:
        break;
    }
  }
  return redraw;
}

bool EnsureTextures(Presentation& presentation, Size preScaledSize) {
  if (presentation.image == nullptr) {
    presentation.image = SDL_CreateTexture(presentation.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, kImageWidth, kImageHeight);
    if (presentation.image == nullptr) return false;
    SDL_SetTextureScaleMode(presentation.image, SDL_ScaleModeNearest);
  }
  if (presentation.preScaled == nullptr || !(presentation.preScaledSize == preScaledSize)) {
    if (presentation.preScaled != nullptr) SDL_DestroyTexture(presentation.preScaled);
    presentation.preScaled = SDL_CreateTexture(presentation.renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, preScaledSize.width,
                                          preScaledSize.height);
    if (presentation.preScaled == nullptr) return false;
    SDL_SetTextureScaleMode(presentation.preScaled, SDL_ScaleModeLinear);
    presentation.preScaledSize = preScaledSize;
  }
  return true;
}

void Draw(Presentation& presentation) {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(presentation.renderer, &outputWidth, &outputHeight);
  const Rect shown = AspectRect(outputWidth, outputHeight);
  if (shown.width <= 0 || shown.height <= 0) return;  // minimised
  if (!EnsureTextures(presentation, PreScaledSize(shown.width, shown.height, presentation.largestTexture))) {
    return;
  }

  const Image& image = *presentation.shown;
  for (int i = 0; i < kImagePixels; ++i) presentation.argb[i] = image.colours[image.pixels[i]];
  SDL_UpdateTexture(presentation.image, nullptr, presentation.argb.data(), kImageWidth * 4);

  // Whole-factor nearest-neighbour enlargement: every pixel becomes the same block.
  SDL_SetRenderTarget(presentation.renderer, presentation.preScaled);
  SDL_RenderCopy(presentation.renderer, presentation.image, nullptr, nullptr);
  SDL_SetRenderTarget(presentation.renderer, nullptr);

  // Then a smooth scale by less than one step to the 4:3 rectangle, bars black.
  SDL_SetRenderDrawColor(presentation.renderer, 0, 0, 0, 255);
  SDL_RenderClear(presentation.renderer);
  const SDL_Rect to{shown.x, shown.y, shown.width, shown.height};
  SDL_RenderCopy(presentation.renderer, presentation.preScaled, nullptr, &to);
  SDL_RenderPresent(presentation.renderer);  // waits for the monitor's vertical sync
  presentedImages.fetch_add(1, std::memory_order_relaxed);
  LogPresent(image.retrace);
}

bool OpenPresentation(Presentation& presentation, std::string* error) {
  // Signals keep their usual meaning; SDL would turn SIGINT and SIGTERM into events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = SDL_GetError();
    return false;
  }
  SDL_DisplayMode desktop{};
  Size size = DefaultWindowSize(0, 0);
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) size = DefaultWindowSize(desktop.w, desktop.h);
  presentation.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.width, size.height, SDL_WINDOW_RESIZABLE);
  if (presentation.window == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  presentation.renderer = SDL_CreateRenderer(presentation.window, -1,
                                        SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (presentation.renderer == nullptr) {
    // No renderer with vsync (a virtual display, say): draw without it.
    presentation.renderer = SDL_CreateRenderer(presentation.window, -1, SDL_RENDERER_TARGETTEXTURE);
  }
  if (presentation.renderer == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(presentation.renderer, &info);
  presentation.largestTexture = std::min(info.max_texture_width, info.max_texture_height);
  if (presentation.largestTexture <= 0) presentation.largestTexture = 4096;  // no limit stated
  SDL_ShowCursor(SDL_ENABLE);  // a window that opens again opens windowed
  return true;
}

void ClosePresentation(Presentation& presentation) {
  DropTextures(presentation);
  if (presentation.renderer != nullptr) SDL_DestroyRenderer(presentation.renderer);
  if (presentation.window != nullptr) SDL_DestroyWindow(presentation.window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RunPresenter() {
  pthread_setname_np(pthread_self(), "presenter");  // for per-thread CPU figures
  Presentation presentation;
  std::string error;
  const bool opened = OpenPresentation(presentation, &error);
  {
    std::lock_guard lock(mutex);
    state = opened ? PresenterState::Running : PresenterState::Failed;
    failure = error;
  }
  changed.notify_all();
  if (!opened) {
    ClosePresentation(presentation);
    return;
  }
  OpenPresentLog();

  Draw(presentation);  // black until the first image comes
  for (;;) {
    bool newImage = false;
    {
      std::unique_lock lock(mutex);
      changed.wait_for(lock, kEventPollInterval, [] { return imageWaiting || stopRequested; });
      if (stopRequested) break;
      if (imageWaiting) {
        std::swap(presentation.shown, newestImage);
        imageWaiting = false;
        newImage = true;
      }
    }
    const bool redraw = HandleEvents(presentation);
    if (newImage || redraw) Draw(presentation);
  }
  ClosePresentLog();
  ClosePresentation(presentation);
}

}  // namespace

bool OpenWindow(std::string* error) {
  if (WindowOpen()) return true;
  {
    std::lock_guard lock(mutex);
    state = PresenterState::Starting;
    stopRequested = false;
    imageWaiting = false;
    keyBytes.clear();
    newestImage->pixels.fill(0);
  }
  presentedImages = 0;
  presenter = std::thread(RunPresenter);
  std::unique_lock lock(mutex);
  changed.wait(lock, [] { return state != PresenterState::Starting; });
  if (state == PresenterState::Running) return true;
  *error = failure;
  lock.unlock();
  presenter.join();
  state = PresenterState::Stopped;
  return false;
}

void CloseWindow() {
  if (!presenter.joinable()) return;
  {
    std::lock_guard lock(mutex);
    stopRequested = true;
  }
  changed.notify_all();
  presenter.join();
  std::lock_guard lock(mutex);
  state = PresenterState::Stopped;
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
    std::copy(pixels, pixels + kImagePixels, image.pixels.begin());
    for (int i = 0; i < 256; ++i) image.colours[i] = ExpandToArgb(dacComponents + i * 3);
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

uint64_t PresentedImageCount() { return presentedImages.load(std::memory_order_relaxed); }

}  // namespace realtime
