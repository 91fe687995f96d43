// The real-time PC: the wall clock's retraces and ticks, the window as the screen and
// keyboard, the terminal as the console.

#include <algorithm>
#include <string>

#include "platform/common/clock.h"
#include "platform/common/machine.h"
#include "platform/common/own_console.h"
#include "platform/pc.h"
#include "platform/realtime/command_line.h"
#include "platform/realtime/display_loss.h"
#include "platform/realtime/key_to_close.h"
#include "platform/realtime/terminal_mode.h"
#include "platform/realtime/window.h"

namespace {

bool anyImagePublished = false;
uint64_t lastPublishedRetrace = 0;
bool waitingForRetrace = false;

void HandImageToWindow(int64_t now) {
  lastPublishedRetrace = timing::RetraceAt(now);
  realtime::PublishImage(VgaMemory(), VgaDacComponents(), lastPublishedRetrace);
  anyImagePublished = true;
}

// What the main flow sees of the world each time it looks: the keys the window got
// are delivered to the keyboard controller, and the first look in each retrace takes
// that retrace's image to the window. The sound kit answers for the start of the next
// retrace, so what a scene draws after its first look in a retrace is shown from the
// next one on. A retrace wait looks when it begins, not when it ends: the retrace it
// waited for takes its image at the scene's next look, after the frame that the scene
// copies to the screen as soon as the wait is over.
void FollowClock(int64_t now) {
  if (realtime::DisplayLost()) CriticalError(("emberfog: " + realtime::DisplayLossReason()).c_str());
  for (const uint8_t byte : realtime::TakeWindowKeyBytes()) LatchScanCode(byte);
  if (realtime::TakeCloseRequest()) LatchCloseRequest();
  if (CurrentVideoMode() != kGraphicsMode13h || waitingForRetrace) return;
  if (anyImagePublished && timing::RetraceAt(now) == lastPublishedRetrace) return;
  HandImageToWindow(now);
}

}  // namespace

uint64_t BackendTicksDue() {
  if (!timing::ClockStarted()) return 0;  // no ticks before the clock starts
  const int64_t now = timing::ElapsedSinceStart();
  FollowClock(now);
  return timing::TicksDueBy(now);
}

void BackendWaitRetrace() {
  timing::StartClock();
  // The next retrace strictly after now: a call at the very start of a retrace still
  // waits a whole period.
  const int64_t target = timing::RetraceStart(timing::RetraceAt(timing::ElapsedSinceStart()) + 1);
  FollowClock(timing::ElapsedSinceStart());
  waitingForRetrace = true;
  for (;;) {
    FollowClock(timing::ElapsedSinceStart());
    ServiceTimerTicks();  // a tick handler may end the program here
    const int64_t now = timing::ElapsedSinceStart();
    if (now >= target) break;
    // Sleep to the retrace, or to the next tick if that comes first.
    const int64_t nextTick = timing::TickDue(timing::TicksDueBy(now) + 1);
    timing::SleepUntilElapsed(std::min(target, nextTick));
  }
  waitingForRetrace = false;
}

void BackendVideoModeChanging(uint8_t mode) {
  if (mode != kGraphicsMode13h) {
    realtime::CloseWindow();
    return;
  }
  // The retraces and ticks count from the moment the graphics begin.
  timing::StartClock();
  anyImagePublished = false;
  std::string error;
  if (!realtime::OpenWindow(&error, realtime::StartingSettings())) CriticalError(("emberfog: " + error).c_str());
}

void BackendBeforeExit(int) {
  realtime::CloseWindow();
  // A console window of its own closes with the program: its last lines stay for a key.
  if (realtime::WaitAtEndRequested() || ConsoleClosesWithProgram()) realtime::WaitForKeyToClose();
  realtime::LeaveRawMode();
}

void BackendRestoreConsole() { realtime::LeaveRawMode(); }
