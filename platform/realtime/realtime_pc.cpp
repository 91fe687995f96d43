// The real-time PC: the wall clock's retraces and ticks, the window as the screen and
// keyboard, the terminal as the console.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/common/machine.h"
#include "platform/pc.h"
#include "platform/realtime/clock.h"
#include "platform/realtime/command_line.h"
#include "platform/realtime/terminal_mode.h"
#include "platform/realtime/window.h"

namespace {

bool anyImagePublished = false;
uint64_t lastPublishedRetrace = 0;

void PublishImage(int64_t now) {
  lastPublishedRetrace = realtime::RetraceAt(now);
  realtime::PublishImage(VgaMemory(), VgaDacComponents(), lastPublishedRetrace);
  anyImagePublished = true;
}

// What the main flow sees of the world each time it looks: the keys the window got
// are delivered to the keyboard controller, and once a retrace has begun the image
// of that moment goes to the window. Scenes that copy to the screen without waiting
// for a retrace are shown too, as of the first look after each retrace.
void FollowClock(int64_t now) {
  for (const uint8_t byte : realtime::TakeWindowKeyBytes()) LatchScanCode(byte);
  if (CurrentVideoMode() != kGraphicsMode13h) return;
  if (anyImagePublished && realtime::RetraceAt(now) == lastPublishedRetrace) return;
  PublishImage(now);
}

}  // namespace

uint64_t BackendTicksDue() {
  if (!realtime::ClockStarted()) return 0;  // no ticks before the clock starts
  const int64_t now = realtime::ElapsedSinceStart();
  FollowClock(now);
  return realtime::TicksDueBy(now);
}

void BackendWaitRetrace() {
  realtime::StartClock();
  // The next retrace strictly after now: a call at the very start of a retrace still
  // waits a whole period.
  const int64_t target =
      realtime::RetraceStart(realtime::RetraceAt(realtime::ElapsedSinceStart()) + 1);
  // The frame drawn since the last retrace is finished: on the PC it is being scanned
  // out now, so it goes to the window now, not a retrace later.
  if (CurrentVideoMode() == kGraphicsMode13h) PublishImage(realtime::ElapsedSinceStart());
  for (;;) {
    FollowClock(realtime::ElapsedSinceStart());
    ServiceTimerTicks();  // a tick handler may end the program here
    const int64_t now = realtime::ElapsedSinceStart();
    if (now >= target) return;
    // Sleep to the retrace, or to the next tick if that comes first.
    const int64_t nextTick = realtime::TickDue(realtime::TicksDueBy(now) + 1);
    realtime::SleepUntilElapsed(std::min(target, nextTick));
  }
}

void BackendVideoModeChanging(uint8_t mode) {
  if (mode != kGraphicsMode13h) {
    realtime::CloseWindow();
    return;
  }
  // The retraces and ticks count from the moment the graphics begin.
  realtime::StartClock();
  anyImagePublished = false;
  std::string error;
  if (!realtime::OpenWindow(&error, realtime::FullscreenRequested())) CriticalError(("emberfog: " + error).c_str());
}

void BackendBeforeExit(int) {
  realtime::CloseWindow();
  realtime::LeaveRawMode();
}

void BackendRestoreConsole() { realtime::LeaveRawMode(); }
