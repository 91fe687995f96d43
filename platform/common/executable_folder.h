// The folder the running program's file is in, found from the system (not from the
// command line, which may name a link or nothing useful). Empty when it cannot be told.
#pragma once

#include <string>

std::string ExecutableFolder();
