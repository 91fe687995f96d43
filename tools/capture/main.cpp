// emberfog-capture: the whole intro on a virtual clock, every retrace and every
// sample, written as PNGs, a WAV, hashes or an MP4.
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "driver/intro.h"
#include "platform/common/own_console.h"
#include "platform/common/program_arguments.h"
#include "platform/common/standard_streams.h"
#include "tools/capture/capture_options.h"
#include "tools/capture/capture_session.h"
#include "tools/capture/temporaries.h"

int main(int argc, char** argv) {
  OpenClosedStandardStreams();
  TakeArgumentsInUtf8(argc, argv);
  temporaries::CatchEndingSignals();
  try {
    CaptureOptions options;
    std::string error;
    switch (ParseCaptureOptions(argc, argv, options, error)) {
      case CaptureRequest::kHelp: std::fputs(CaptureUsage().c_str(), stdout); return 0;
      case CaptureRequest::kVersion: std::puts("emberfog-capture " EMBERFOG_VERSION); return 0;
      case CaptureRequest::kBadCommandLine:
        SayProblem(error + "\nusage: emberfog-capture [options]; --help lists them");
        KeepConsoleForAKey();
        return kExitUsage;
      case CaptureRequest::kCapture: break;
    }
    if (!NamesAnOutput(options) && ConsoleClosesWithProgram()) {
      // Started from Explorer: what the tool is, and how to start it, before the console closes.
      const std::string usage = CaptureUsage();
      WriteToStandardOutput(usage.data(), usage.size());
      KeepConsoleForAKey();
      return kExitUsage;
    }
    if (const int code = StartCapture(options, error); code != 0) {
      temporaries::RemoveAll();
      SayProblem(error);
      return code;
    }
    RunIntro();
  } catch (const std::bad_alloc&) {
    EndCaptureWithFailure("out of memory");
  } catch (const std::exception& e) {
    EndCaptureWithFailure(e.what());
  }
}
