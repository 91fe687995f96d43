/*
 * Text and paths pass between each other unchanged; the absolute form also drops "." and ".."
 * lexically, without reading links.
 */
#include "platform/common/path_text.h"

std::filesystem::path PathOfText(const std::string& text) { return std::filesystem::path(text); }

std::string TextOfPath(const std::filesystem::path& path) { return path.string(); }

std::string AbsolutePathText(const std::string& text) {
  return std::filesystem::absolute(text).lexically_normal().string();
}
