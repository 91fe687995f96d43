// The running program's own file, as Windows names it.
#pragma once

#include <filesystem>

std::filesystem::path ModulePath();
