// The window's icon: the same picture as the desktop entry's icon.
#pragma once

struct SDL_Window;

namespace realtime {

void ShowWindowIcon(SDL_Window* window);

}  // namespace realtime
