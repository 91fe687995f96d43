// emberfog-capture: the whole intro on a virtual clock, every retrace and every
// sample, written as PNGs, a WAV, hashes or an MP4.
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "driver/intro.h"
#include "platform/common/standard_streams.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_session.h"
#include "tools/capture/temporaries.h"

int main(int argc, char** argv) {
  OpenClosedStandardStreams();
  temporaries::CatchEndingSignals();
  try {
    CaptureOptions options;
    std::string error;
    if (!ParseCaptureOptions(argc, argv, options, error)) {
      if (error.empty()) {
        std::fputs(kCaptureUsage, stdout);
        return 0;
      }
      std::fprintf(stderr,
                   "emberfog-capture: %s\nusage: emberfog-capture [options]; --help lists them\n",
                   error.c_str());
      return kExitUsage;
    }
    if (const int code = StartCapture(options, error); code != 0) {
      temporaries::RemoveAll();
      std::fprintf(stderr, "emberfog-capture: %s\n", error.c_str());
      return code;
    }
    RunIntro();
  } catch (const std::bad_alloc&) {
    EndCaptureWithFailure("out of memory");
  } catch (const std::exception& e) {
    EndCaptureWithFailure(e.what());
  }
}
