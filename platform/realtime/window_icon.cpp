#include "platform/realtime/window_icon.h"

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/realtime/window_icon_pixels.h"

namespace realtime {

void ShowWindowIcon(SDL_Window* window) {
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kWindowIconRgb), kWindowIconSize, kWindowIconSize, 24,
                                         kWindowIconSize * 3, SDL_PIXELFORMAT_RGB24);
  if (icon == nullptr) return;  // a window without its icon is still the window
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace realtime
