// Where the screen's image goes in the window: shown at 4:3, so a pixel is 1.2 times
// as tall as it is wide, as on a VGA monitor.
#pragma once

#include "platform/pc.h"

namespace realtime {

struct Size {
  int width;
  int height;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int x;
  int y;
  int width;
  int height;
  bool operator==(const Rect&) const = default;
};

// The window's first size: the largest 4:3 size within 80% of the desktop, but never
// below 640x480.
Size DefaultWindowSize(int desktopWidth, int desktopHeight);

// The largest 4:3 rectangle centred in the output; the rest stays black.
Rect AspectRect(int outputWidth, int outputHeight);

// The whole factor that enlarges `image` pixels to at least `shown`, the smallest
// that does, but at most `largest` / `image` (and at least 1).
int WholeFactor(int shown, int image, int largest);

// The image enlarged by whole factors, each the smallest at which the result covers
// the shown rectangle in its own direction, at most `largest` pixels a side. Pixels
// are repeated evenly here; only the last, small step to the shown size is smoothed.
Size PreScaledSize(int shownWidth, int shownHeight, int largest);

}  // namespace realtime
