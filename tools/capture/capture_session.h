// One capture: the offline PC's hooks wired to the outputs the options ask for.
#pragma once

#include <string>

#include "tools/capture/capture_options.h"

// Exit codes of the tool's own ends; the intro's own failures keep their code.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Checks and opens the outputs, goes to the data folder, and hooks the retraces, the
// music, the console and the end of the run. The intro runs next; the capture ends
// with it, or earlier at a stop the options set. Returns 0, or an exit code with a
// message in `error`.
int StartCapture(const CaptureOptions& options, std::string& error);

// Writes "emberfog-capture: <what>" as a line of its own on standard error.
void SayProblem(const std::string& what);

// Ends the capture at once with `what` as its one line and exit code 1, after the
// same undoing as every end.
[[noreturn]] void EndCaptureWithFailure(const std::string& what);
