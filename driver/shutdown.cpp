#include "driver/shutdown.h"

#include <initializer_list>

#include "display/frame_buffer.h"
#include "music/music.h"
#include "pictures/data_file.h"

uint8_t WatchEnabled;
TickHandler SavedTickHandler;

namespace {

constexpr const char* kFarewell[] = {
    "*THANKS! Thank you for watching EMBERFOG intro by Corvexia",
    "Credits for this intro:",
    "        Code: Quillsmith/Corvexia",
    "        ",
};

// The watch stops at once; the rest of the shutdown cannot start a second one.
void BeginShutdown() {
  WatchEnabled = 0;
  CloseDataFile();  // an error of the close changes nothing now
  SetTextMode();
}

// The music plays on while the text is written and stops right after it.
void ReleaseEverything() {
  SetTickHandler(SavedTickHandler);
  ShutdownMusic();
  for (FrameBuffer* buffer : {&Buffer3, &Buffer2, &Buffer1}) {
    if (*buffer != 0) FreeFrameBuffer(*buffer);
    *buffer = 0;
  }
}

}  // namespace

void EscapeWatch() {
  // The previous handler is not chained: while the watch is installed it does not run.
  if (WatchEnabled == 1 && KeyboardLastScanCode() == kScanEscapePress) {
    WatchEnabled = 0;
    Shutdown(0);
  }
}

void Shutdown(uint8_t code) {
  BeginShutdown();
  if (code == 0) {
    for (const char* line : kFarewell) ConsoleWriteLine(line);
  }
  ReleaseEverything();
  DosExit(code);
}

void AbortIntro(const char* message) {
  BeginShutdown();
  ConsoleWriteLine(message);
  ReleaseEverything();
  DosExit(1);
}
