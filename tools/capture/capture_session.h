// One capture: the offline PC's hooks wired to the outputs the options ask for.
#pragma once

#include <string>

#include "tools/capture/capture_options.h"

// Checks and opens the outputs, goes to the data folder, and hooks the retraces, the
// music, the console and the end of the run. The intro runs next; the capture ends
// with it, or earlier at a stop the options set.
bool StartCapture(const CaptureOptions& options, std::string& error);
