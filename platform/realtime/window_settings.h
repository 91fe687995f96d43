// What the window remembers between runs: its look and whether it fills the screen,
// in a small text file, "emberfog/settings" in the system's settings folder
// (settings_folder.h). A line a setting, "look crt" or "fullscreen yes"; lines that
// begin with # are comments. A file that cannot be read or understood is named in one
// line and ignored: the window starts as it would without it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/common/crt_look.h"

namespace realtime {

struct WindowSettings {
  Look look = Look::kSharp;
  bool fullscreen = false;
  bool operator==(const WindowSettings&) const = default;
};

// The settings file's path; empty when the system names no settings folder.
std::filesystem::path WindowSettingsPath();

// The settings in `text`; nothing, with `problem` ("line 2: ..."), when a line is not
// understood.
std::optional<WindowSettings> ParseWindowSettings(const std::string& text, std::string* problem);
std::string WindowSettingsText(const WindowSettings& settings);

// The file's settings; the defaults when there is none. A file that cannot be read or
// understood gives the defaults too, with `problem` saying why in one line that names it.
WindowSettings ReadWindowSettings(const std::filesystem::path& path, std::string* problem);
// Writes the file whole (a new file moved over the old one), making its folder. False
// with `problem` when it cannot.
bool WriteWindowSettings(const std::filesystem::path& path, const WindowSettings& settings, std::string* problem);

// How the window starts: the look of --look, else of EMBERFOG_LOOK (`environmentLook`,
// null when unset), else the remembered one; full screen with --fullscreen or as
// remembered. An EMBERFOG_LOOK that names no look is ignored, with `problem`.
WindowSettings StartingWindowSettings(std::optional<Look> lookAsked, bool fullscreenAsked, const char* environmentLook,
                                      const WindowSettings& remembered, std::string* problem);

}  // namespace realtime
