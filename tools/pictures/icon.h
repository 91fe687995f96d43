// The program's icon: the title's first letter, whole, glowing as the title does over
// a night sky that fogs towards its foot. It is drawn for each size, not scaled: the
// strokes fall on whole pixels, and sparks rise beside it only where there is room.
#pragma once

#include <string>

#include "scene_views.h"

constexpr int kIconSizes[] = {32, 64, 128, 256};

// `size` x `size` RGB pixels.
RgbImage IconImage(int size);

// Writes FOLDER/emberfog-N.png for each size. False when a file cannot be written.
bool WriteIcons(const std::string& folder);
// Writes the C++ source that defines realtime::kWindowIconRgb, the window's icon at
// realtime::kWindowIconSize. False when it cannot be written.
bool WriteWindowIconSource(const std::string& path);
