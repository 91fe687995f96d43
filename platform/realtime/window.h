// The window that shows the VGA image, and the keys it receives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/realtime/window_settings.h"

namespace realtime {

// Opens the window at its default size, or in fullscreen, in the settings' look, and
// starts showing images. On failure the window stays closed and `error` says why.
// What F10 and F11 switch while it is open is remembered in the settings file.
bool OpenWindow(std::string* error, const WindowSettings& settings = {});
void CloseWindow();
bool WindowOpen();

// Hands over the image of a retrace: 64,000 colour indices and the colour table as
// 768 components of 6 bits, finished at `retrace`. The window shows the newest image
// handed over.
void PublishImage(const uint8_t* pixels, const uint8_t* dacComponents, uint64_t retrace);

// The keyboard controller's bytes for the keys pressed and released in the window
// since the last call, oldest first.
std::vector<uint8_t> TakeWindowKeyBytes();
// Whether the window was asked to close (its close button, Alt+F4) since the last call.
bool TakeCloseRequest();

// Images put on the monitor since the window opened.
uint64_t PresentedImageCount();

// How the open window draws: "renderer NAME" on a GPU; without one "cpu into the
// window" or "cpu through renderer NAME". Empty while the window is closed.
std::string WindowDrawingWay();

}  // namespace realtime
