// Windows paths are UTF-16: the program's UTF-8 text is converted, never taken as the
// ANSI code page, which cannot hold a name in every script.
#include "platform/common/path_text.h"

#include "platform/windows/full_path.h"
#include "platform/windows/wide_text.h"

std::filesystem::path PathOfText(const std::string& text) { return std::filesystem::path(Widened(text)); }

std::string TextOfPath(const std::filesystem::path& path) { return Narrowed(path.wstring()); }

// The system's own completion: it keeps "\\?\", UNC and device names as they are given.
std::string AbsolutePathText(const std::string& text) { return Narrowed(FullPathOf(Widened(text))); }
