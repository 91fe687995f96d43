#include "platform/realtime/command_line.h"

#include <cstdio>
#include <cstring>

#include "platform/common/standard_streams.h"

namespace realtime {

namespace {

bool fullscreen = false;
bool waitAtEnd = false;

constexpr const char* kUsage = R"(usage: emberfog [--fullscreen] [--wait-at-end]
A 1990s-style demoscene intro by Corvexia. It asks for a sound card on this
terminal, one key per question, then shows its scenes in a window to its music.

  --fullscreen   start in fullscreen
  --wait-at-end  after the last line, wait for a key (for a terminal that closes
                 when the intro ends, as the desktop entry's does)
  --help         this text, then exit
  --version      the version, then exit

In the window: Escape ends the intro; Alt+Enter or F11 switch fullscreen on and off.
The data files, emberfog.dat and emberfog.s3m, are taken from the first of the
current folder, the program's folder, <prefix>/share/emberfog and each
$XDG_DATA_DIRS/emberfog that holds emberfog.dat. See emberfog(6).
)";

}  // namespace

bool FullscreenRequested() { return fullscreen; }
bool WaitAtEndRequested() { return waitAtEnd; }

}  // namespace realtime

bool TakeCommandLine(int argc, char** argv, int* exitCode) {
  // The first call of main, before any file is opened.
  OpenClosedStandardStreams();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(realtime::kUsage, stdout);
      *exitCode = 0;
      return false;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("emberfog " EMBERFOG_VERSION);
      *exitCode = 0;
      return false;
    }
    if (std::strcmp(argv[i], "--fullscreen") == 0) {
      realtime::fullscreen = true;
      continue;
    }
    if (std::strcmp(argv[i], "--wait-at-end") == 0) {
      realtime::waitAtEnd = true;
      continue;
    }
    std::fprintf(stderr, "emberfog: unknown option: %s\n%s", argv[i], realtime::kUsage);
    *exitCode = 2;
    return false;
  }
  return true;
}
