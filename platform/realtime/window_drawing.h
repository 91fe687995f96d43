// How the image gets into the window, on the presenter thread. With a GPU, an SDL
// renderer with vsync enlarges and smooths it. Without one (no driver, a virtual
// machine, a remote desktop: SDL would fall back to OpenGL drawn by the CPU, llvmpipe,
// at many times the cost), the image is scaled on the CPU straight into the window's
// own pixels, only the rows that changed, and only those are sent to the display.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/crt_look.h"
#include "platform/realtime/sharp_scaler.h"
#include "platform/realtime/window_geometry.h"

namespace realtime {

struct Image {
  std::array<uint8_t, kScreenBytes> pixels{};
  std::array<uint32_t, 256> colours{};  // ARGB8888
  uint64_t retrace = 0;                 // the retrace it was finished at
};

class WindowDrawing {
 public:
  WindowDrawing() = default;
  WindowDrawing(const WindowDrawing&) = delete;
  WindowDrawing& operator=(const WindowDrawing&) = delete;
  ~WindowDrawing() { Close(); }

  // What the window is made with: ready for OpenGL where a renderer will be tried, so
  // that the renderer need not make the window again (which shows as a new window).
  static Uint32 WindowFlags();

  // Chooses how to draw into `window`: EMBERFOG_SCALE=cpu or =gpu decides, otherwise
  // a renderer on a real GPU, else the CPU. False, with `error`, when nothing works.
  bool Open(SDL_Window* window, std::string* error);
  void Close();

  // Draws `image` and puts it on the monitor (waiting for the vertical sync where
  // there is one). `imageChanged`: its pixels or colours differ from the last one
  // drawn; `windowChanged`: the window was resized, exposed or reset, so everything,
  // the black bars too, is drawn again. False when nothing could be shown (minimised).
  bool Present(const Image& image, bool imageChanged, bool windowChanged);
  // The image's rows that the last present drew anew: 0 to 200, all of them when a
  // renderer redrew the image.
  int RedrawnRows() const { return redrawnRows_; }

  // The renderer's device was reset: its textures are gone.
  void DropTextures();

  // The look the next presents draw in. The CRT look is drawn on the CPU (on a GPU too,
  // into a texture of the shown size), and only where the shown picture has enough
  // rows for its scanlines (crt::Fits); smaller pictures are drawn sharp.
  void SetLook(Look look);

  // The way chosen: "renderer NAME" (a GPU's), "cpu into the window", or
  // "cpu through renderer NAME".
  std::string Way() const;

 private:
  enum class Ways { None, Renderer, CpuIntoWindow, CpuThroughTexture };

  bool OpenRenderer(bool needGpu);
  bool PresentWithRenderer(const Image& image, bool redraw);
  bool PresentIntoWindow(const Image& image, bool windowChanged);
  bool PresentThroughTexture(const Image& image, bool windowChanged);
  Rect RendererShownRect() const;
  const uint32_t* ColoursFor(const SDL_PixelFormat* format, const Image& image);
  bool CrtShown(Size shown) const { return look_ == Look::kCrt && crt::Fits(shown.height); }
  // Draws the image at the shown size into `output` in the look, sharp or CRT; the
  // output rows written.
  RowSpan DrawScaled(const Image& image, Size shown, const SDL_PixelFormat* format, uint32_t* output, ptrdiff_t pitch,
                     bool everything);

  Ways way_ = Ways::None;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int largestTexture_ = 0;
  SDL_Texture* image_ = nullptr;      // renderer: 320x200
  SDL_Texture* preScaled_ = nullptr;  // renderer: whole multiples of 320x200
  Size preScaledSize_{0, 0};
  std::array<uint32_t, kScreenBytes> argb_{};
  SDL_Texture* scaled_ = nullptr;  // CPU through a texture: the shown size
  Size scaledSize_{0, 0};
  std::vector<uint32_t> scaledPixels_;
  std::unique_ptr<SharpScaler> scaler_;
  Look look_ = Look::kSharp;
  bool lookChanged_ = false;
  std::unique_ptr<crt::CrtLook> crt_;
  uint32_t crtFormat_ = 0;              // the SDL pixel format crt_ packs for
  SDL_Surface* lastSurface_ = nullptr;  // CPU into the window: a new surface holds nothing
  std::array<uint32_t, 256> mappedColours_{};
  int redrawnRows_ = 0;
};

}  // namespace realtime
