// The system timer tick, delivered on the main flow for every tick that has come due.
#include "platform/common/machine.h"
#include "platform/pc.h"

namespace {

TickHandler tickHandler = nullptr;
uint64_t ticksRun = 0;
bool servicing = false;

}  // namespace

TickHandler GetTickHandler() { return tickHandler; }

void SetTickHandler(TickHandler handler) { tickHandler = handler; }

void ServiceTimerTicks() {
  // A handler that waits must not deliver its own tick a second time.
  if (servicing) return;
  servicing = true;
  const uint64_t due = BackendTicksDue();
  while (ticksRun < due) {
    ++ticksRun;
    if (tickHandler != nullptr) tickHandler();
    KeyboardTickPassed();
  }
  servicing = false;
}
