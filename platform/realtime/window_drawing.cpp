/*
 * Puts a 320x200 image of colour indices on the window in one of three ways, chosen once in Open:
 * scaled by an SDL renderer on the GPU, drawn by the CPU straight into the window's own surface,
 * or drawn by the CPU into a streaming texture that a renderer shows. Present dispatches on that
 * choice each frame. On the CPU ways, DrawScaled hands the work to a CrtLook or a SharpScaler,
 * which remember what they drew and write only the rows that changed. Those rows decide how much
 * is sent on, and RedrawnRows reports how much changed. Close or DropTextures must run before the
 * window or renderer is gone.
 */
#include "platform/realtime/window_drawing.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace realtime {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// OpenGL drawn by the CPU: Mesa's llvmpipe and softpipe, its old swrast ("Software
// Rasterizer"), Google's SwiftShader, and Zink on lavapipe.
constexpr const char* kSoftwareRasterisers[] = {"llvmpipe", "softpipe", "software rasterizer", "swiftshader",
                                                "lavapipe"};

// A null string becomes empty; the cast to unsigned char keeps bytes above 127 from reaching
// tolower as negative values, which it does not accept.
std::string Lowercase(const char* text) {
  std::string lower = text != nullptr ? text : "";
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// EMBERFOG_SCALE, lower case: "cpu", "gpu", or empty for the window's own choice.
std::string ScaleChoice() { return Lowercase(std::getenv("EMBERFOG_SCALE")); }

// Whether the renderer draws on a GPU: SDL calls every OpenGL renderer accelerated,
// so an OpenGL one is asked what it runs on.
bool DrawsOnGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  // A renderer SDL does not call accelerated is drawn in software.
  if ((info.flags & SDL_RENDERER_ACCELERATED) == 0) return false;
  // An accelerated renderer that is not OpenGL is taken at its word.
  if (std::strncmp(info.name, "opengl", 6) != 0) return true;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  // Without glGetString there is no way to ask, so the answer is no GPU.
  if (getString == nullptr) return false;
  const std::string name = Lowercase(reinterpret_cast<const char*>(getString(kGlRenderer)));
  // The match is on a substring, so a renderer string holding "llvmpipe" anywhere, in any case,
  // counts as software.
  return std::none_of(std::begin(kSoftwareRasterisers), std::end(kSoftwareRasterisers),
                      [&](const char* software) { return name.find(software) != std::string::npos; });
}

}  // namespace

// Only "cpu" leaves out the OpenGL flag; any other value, an unknown one too, asks for it.
Uint32 WindowDrawing::WindowFlags() { return ScaleChoice() == "cpu" ? 0 : SDL_WINDOW_OPENGL; }

bool WindowDrawing::Open(SDL_Window* window, std::string* error) {
  window_ = window;
  // The window's own pixels stay the display's (X11's shared memory): SDL would
  // otherwise keep them in an OpenGL texture, drawn by llvmpipe where there is no GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const std::string choice = ScaleChoice();
  // With "gpu" any renderer is accepted, software OpenGL included; with no choice it must draw on
  // a real GPU, or the CPU ways are tried.
  if (choice != "cpu" && OpenRenderer(choice != "gpu")) {
    way_ = Ways::Renderer;
    return true;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  // The scalers write 32-bit words, so only a surface of 4 bytes a pixel can take them directly.
  if (surface != nullptr && surface->format->BytesPerPixel == 4) {
    way_ = Ways::CpuIntoWindow;
    return true;
  }
  // No pixels of its own (Wayland, or a display of another depth): the CPU's picture
  // goes through one texture of the shown size on whatever renderer there is.
  if (OpenRenderer(false)) {
    way_ = Ways::CpuThroughTexture;
    return true;
  }
  *error = SDL_GetError();
  return false;
}

bool WindowDrawing::OpenRenderer(bool needGpu) {
  // TARGETTEXTURE is needed because PresentWithRenderer draws into preScaled_ as a render target.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) {
    // No renderer with vsync (a virtual display, say): draw without it.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  }
  if (renderer_ == nullptr) return false;
  if (needGpu && !DrawsOnGpu(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  // The smaller of the two limits is handed to PreScaledSize, so one number bounds both sides.
  largestTexture_ = std::min(info.max_texture_width, info.max_texture_height);
  if (largestTexture_ <= 0) largestTexture_ = 4096;  // no limit stated
  return true;
}

// Textures belong to the renderer and are destroyed before it. Clearing lastSurface_ makes the
// next PresentIntoWindow draw everything.
void WindowDrawing::Close() {
  DropTextures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  scaler_.reset();
  crt_.reset();
  lastSurface_ = nullptr;
  way_ = Ways::None;
}

// Also called when the render device is reset; the zeroed sizes make the next present create the
// textures anew and draw everything.
void WindowDrawing::DropTextures() {
  for (SDL_Texture** texture : {&image_, &preScaled_, &scaled_}) {
    if (*texture != nullptr) SDL_DestroyTexture(*texture);
    *texture = nullptr;
  }
  preScaledSize_ = {0, 0};
  scaledSize_ = {0, 0};
}

void WindowDrawing::SetLook(Look look) {
  // Kept true until Present takes it, so a look switched and switched back between presents still
  // draws everything once.
  lookChanged_ = lookChanged_ || look != look_;
  look_ = look;
}

std::string WindowDrawing::Way() const {
  SDL_RendererInfo info{};
  const std::string renderer = renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "";
  switch (way_) {
    case Ways::Renderer: return "renderer " + renderer;
    case Ways::CpuIntoWindow: return "cpu into the window";
    case Ways::CpuThroughTexture: return "cpu through renderer " + renderer;
    case Ways::None: break;
  }
  return "";
}

bool WindowDrawing::Present(const Image& image, bool imageChanged, bool windowChanged) {
  // A present that fails or draws nothing reports no rows redrawn.
  redrawnRows_ = 0;
  // A new look draws everything again.
  windowChanged = windowChanged || std::exchange(lookChanged_, false);
  switch (way_) {
    case Ways::Renderer: {
      const Rect shown = RendererShownRect();
      // When CrtShown is true at this size, the picture is made on the CPU even with a GPU
      // renderer. Only the GPU path needs imageChanged, because the CPU scalers compare rows
      // themselves.
      if (CrtShown({shown.width, shown.height})) return PresentThroughTexture(image, windowChanged);
      return PresentWithRenderer(image, imageChanged || windowChanged);
    }
    case Ways::CpuIntoWindow: return PresentIntoWindow(image, windowChanged);
    case Ways::CpuThroughTexture: return PresentThroughTexture(image, windowChanged);
    case Ways::None: break;
  }
  return false;
}

// The 4:3 rectangle of the renderer's output; empty when minimised.
Rect WindowDrawing::RendererShownRect() const {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  return AspectRect(outputWidth, outputHeight);
}

bool WindowDrawing::PresentWithRenderer(const Image& image, bool redraw) {
  const Rect shown = RendererShownRect();
  // A minimised window shows nothing, and the false return keeps it from counting as presented.
  if (shown.width <= 0 || shown.height <= 0) return false;
  if (image_ == nullptr) {
    image_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
    if (image_ == nullptr) return false;
    // Nearest sampling keeps every enlarged pixel an even block.
    SDL_SetTextureScaleMode(image_, SDL_ScaleModeNearest);
    redraw = true;
  }
  const Size preScaledSize = PreScaledSize(shown.width, shown.height, largestTexture_);
  // A new pre-scaled texture holds nothing, so the image is drawn into it again.
  if (preScaled_ == nullptr || !(preScaledSize_ == preScaledSize)) {
    if (preScaled_ != nullptr) SDL_DestroyTexture(preScaled_);
    preScaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, preScaledSize.width,
                                   preScaledSize.height);
    if (preScaled_ == nullptr) return false;
    SDL_SetTextureScaleMode(preScaled_, SDL_ScaleModeLinear);
    preScaledSize_ = preScaledSize;
    redraw = true;
  }
  if (redraw) {
    // The GPU path draws all 200 rows whenever it draws.
    redrawnRows_ = kScreenHeight;
    for (size_t i = 0; i < kScreenBytes; ++i) argb_[i] = image.colours[image.pixels[i]];
    // Pitch is in bytes: 320 pixels times 4 is 1280.
    SDL_UpdateTexture(image_, nullptr, argb_.data(), kScreenWidth * 4);
    // Whole-factor nearest-neighbour enlargement: every pixel becomes the same block.
    SDL_SetRenderTarget(renderer_, preScaled_);
    // Stretches the 320x200 texture over the whole pre-scaled target.
    SDL_RenderCopy(renderer_, image_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  // Then a smooth scale by less than one step to the 4:3 rectangle, bars black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Cleared every time so the bars beside the 4:3 rectangle are black.
  SDL_RenderClear(renderer_);
  const SDL_Rect to{shown.x, shown.y, shown.width, shown.height};
  SDL_RenderCopy(renderer_, preScaled_, nullptr, &to);
  SDL_RenderPresent(renderer_);  // waits for the monitor's vertical sync
  return true;
}

RowSpan WindowDrawing::DrawScaled(const Image& image, Size shown, const SDL_PixelFormat* format, uint32_t* output,
                                  ptrdiff_t pitch, bool everything) {
  if (CrtShown(shown)) {
    // A new size or pixel format needs a new CrtLook, and a new one remembers no rows, so
    // everything is drawn.
    if (crt_ == nullptr || crt_->Width() != shown.width || crt_->Height() != shown.height ||
        crtFormat_ != format->format) {
      const crt::PixelLayout layout{format->Rshift, format->Gshift, format->Bshift, format->Amask};
      crt_ = std::make_unique<crt::CrtLook>(shown.width, shown.height, layout);
      crtFormat_ = format->format;
      everything = true;
    }
    const crt::DrawnRows written = crt_->Draw(image.pixels.data(), image.colours.data(), output, pitch, everything);
    // The count is of changed source rows, from 0 to 200, as for the scaler below.
    redrawnRows_ = crt_->ChangedRows();
    return {written.first, written.end};
  }
  if (scaler_ == nullptr || !(scaler_->Shown() == shown)) {
    scaler_ = std::make_unique<SharpScaler>(shown);
    everything = true;
  }
  const RowSpan written = scaler_->Draw(image.pixels.data(), ColoursFor(format, image), output, pitch, everything);
  redrawnRows_ = scaler_->ChangedRows();
  return written;
}

const uint32_t* WindowDrawing::ColoursFor(const SDL_PixelFormat* format, const Image& image) {
  // Both formats keep red, green and blue in the table's places, so the table is used as it is;
  // any other format has all 256 colours mapped again on every call.
  if (format->format == SDL_PIXELFORMAT_ARGB8888 || format->format == SDL_PIXELFORMAT_RGB888) {
    return image.colours.data();  // the same bytes in the same places
  }
  for (size_t i = 0; i < 256; ++i) {
    const uint32_t c = image.colours[i];
    mappedColours_[i] = SDL_MapRGB(format, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
  }
  return mappedColours_.data();
}

bool WindowDrawing::PresentIntoWindow(const Image& image, bool windowChanged) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // Asked again each present because resizing the window gives it a new surface.
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
  const Rect shown = AspectRect(surface->w, surface->h);
  if (shown.width <= 0 || shown.height <= 0) return false;
  // A new surface (the window was resized) holds nothing yet.
  const bool everything = windowChanged || surface != lastSurface_;
  lastSurface_ = surface;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  // Filling the whole surface black paints the bars around the shown rectangle.
  if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  // The surface pitch is in bytes; the scalers step in 32-bit pixels, e.g. 5120 bytes is 1280
  // pixels.
  const ptrdiff_t pitch = surface->pitch / 4;
  uint32_t* origin = static_cast<uint32_t*>(surface->pixels) + shown.y * pitch + shown.x;
  const RowSpan written = DrawScaled(image, {shown.width, shown.height}, surface->format, origin, pitch, everything);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // Only what changed goes to the display; an unchanged image is put up again whole.
  SDL_Rect update{0, 0, surface->w, surface->h};
  if (!everything) {
    // Written rows are relative to the rectangle: rows 40 to 100 with shown.y 60 update y 100, 60
    // rows tall.
    update = written.first < written.end
                 ? SDL_Rect{shown.x, shown.y + written.first, shown.width, written.end - written.first}
                 : SDL_Rect{shown.x, shown.y, shown.width, shown.height};
  }
  return SDL_UpdateWindowSurfaceRects(window_, &update, 1) == 0;
}

bool WindowDrawing::PresentThroughTexture(const Image& image, bool windowChanged) {
  const Rect shown = RendererShownRect();
  if (shown.width <= 0 || shown.height <= 0) return false;
  bool everything = windowChanged;
  const Size size{shown.width, shown.height};
  // A texture of another size is dropped and made again below.
  if (scaled_ != nullptr && !(scaledSize_ == size)) {
    SDL_DestroyTexture(scaled_);
    scaled_ = nullptr;
  }
  if (scaled_ == nullptr) {
    scaled_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shown.width, shown.height);
    if (scaled_ == nullptr) return false;
    // Without blending the alpha byte of the CPU's pixels has no effect on the copy.
    SDL_SetTextureBlendMode(scaled_, SDL_BLENDMODE_NONE);
    scaledSize_ = size;
    // The CPU picture is kept here between presents, so unchanged rows need not be drawn again.
    scaledPixels_.assign(size_t(shown.width) * size_t(shown.height), 0);
    everything = true;
  }
  static const SDL_PixelFormat* const argb = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);  // SDL keeps it
  if (argb == nullptr) return false;
  const RowSpan written = DrawScaled(image, size, argb, scaledPixels_.data(), shown.width, everything);
  // Only the written rows are uploaded: first 10 at width 800 starts 8000 pixels in, with a pitch
  // of 3200 bytes.
  if (written.first < written.end) {
    const SDL_Rect rows{0, written.first, shown.width, written.end - written.first};
    SDL_UpdateTexture(scaled_, &rows, scaledPixels_.data() + size_t(written.first) * size_t(shown.width),
                      shown.width * 4);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // The texture keeps every row, so the whole frame is put together again each present, bars
  // cleared black.
  SDL_RenderClear(renderer_);
  const SDL_Rect to{shown.x, shown.y, shown.width, shown.height};
  SDL_RenderCopy(renderer_, scaled_, nullptr, &to);
  SDL_RenderPresent(renderer_);
  return true;
}

}  // namespace realtime
