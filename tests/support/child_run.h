// Runs a piece of the program in a child process, as the intro ends by exiting: its
// exit code and everything it wrote to standard output.
#pragma once

#include <functional>
#include <string>

struct ChildResult {
  int exitCode = -1;   // -1 when the child did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  std::string output;  // standard output
};

ChildResult RunInChild(const std::function<void()>& body);
