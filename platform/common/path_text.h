// File names as the program's text (UTF-8 on Windows, the bytes as they are on POSIX)
// and as the file system library's paths, both ways, without a loss in either.
#pragma once

#include <filesystem>
#include <string>

std::filesystem::path PathOfText(const std::string& text);
std::string TextOfPath(const std::filesystem::path& path);

// `text` completed from the current folder, as the system completes a name ("." and
// ".." taken out), as text.
std::string AbsolutePathText(const std::string& text);
