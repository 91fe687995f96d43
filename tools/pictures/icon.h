// The program's icon: the title's first letter in its glow, cut from the opening
// picture as the window shows it. Each size is the same 64 x 64 cut: enlarged by whole
// factors with sharp pixels, or halved by averaging each 2 x 2 block for 32.
#pragma once

#include <string>
#include <vector>

#include "raster.h"
#include "scene_views.h"

constexpr int kIconSizes[] = {32, 64, 128, 256};
// The size the window shows, compiled into the intro.
constexpr int kWindowIconSize = 64;

// `size` x `size` RGB pixels.
RgbImage IconImage(const Picture& opening, int size);

// Writes FOLDER/emberfog-N.png for each size. False when a file cannot be written.
bool WriteIcons(const std::string& folder, const Picture& opening);
// Writes a C++ source that defines the window's icon: kWindowIconSize and
// kWindowIconRgb. False when it cannot be written.
bool WriteWindowIconSource(const std::string& path, const Picture& opening);
