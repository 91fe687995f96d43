// A started program's arguments as Windows passes them: one line, split again by the
// program (CommandLineToArgvW, or its C runtime, which follow the same rules).
#pragma once

#include <string>
#include <vector>

// The line whose split gives back `arguments` exactly: spaces, quotes, backslashes
// and any script included. The first, the program's name, must need no quoting.
std::wstring CommandLineOf(const std::vector<std::string>& arguments);
