// emberfog-capture: the whole intro on a virtual clock, every retrace and every
// sample, written as PNGs, a WAV, hashes or an MP4.
#include <cstdio>
#include <string>

#include "driver/intro.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_session.h"

int main(int argc, char** argv) {
  CaptureOptions options;
  std::string error;
  if (!ParseCaptureOptions(argc, argv, options, error)) {
    if (error.empty()) {
      std::fputs(kCaptureUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "emberfog-capture: %s\nusage: emberfog-capture [options]; --help lists them\n",
                 error.c_str());
    return 2;
  }
  if (!StartCapture(options, error)) {
    std::fprintf(stderr, "emberfog-capture: %s\n", error.c_str());
    return 1;
  }
  RunIntro();
}
