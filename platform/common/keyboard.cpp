// The keyboard controller's data port: the last byte the keyboard delivered. The tick
// handler looks at the port once a tick, so a press stays on it until a tick has
// passed: a key tapped between two ticks is seen as a key held. Of the bytes that come
// meanwhile one waits for its turn, the newest press or else the newest release, so a
// held key's repeats never pile up and a tap is never lost behind its own release.
// A window's close request goes straight to the port as a press of Escape.
#include "platform/common/machine.h"
#include "platform/pc.h"

namespace {

constexpr uint8_t kReleaseBit = 0x80;

uint8_t lastScanCode = 0;
bool pressHeld = false;  // the byte on the port is a press no tick has passed with yet
bool anyWaiting = false;
uint8_t waiting = 0;

void Deliver(uint8_t scanCode) {
  lastScanCode = scanCode;
  pressHeld = (scanCode & kReleaseBit) == 0;
  anyWaiting = false;
}

}  // namespace

void LatchScanCode(uint8_t scanCode) {
  if (!pressHeld) {
    Deliver(scanCode);
    return;
  }
  const bool press = (scanCode & kReleaseBit) == 0;
  if (press || !anyWaiting || (waiting & kReleaseBit) != 0) {
    waiting = scanCode;
    anyWaiting = true;
  }
}

void LatchCloseRequest() { Deliver(kScanEscapePress); }

void KeyboardTickPassed() {
  pressHeld = false;
  if (anyWaiting) Deliver(waiting);
}

uint8_t KeyboardLastScanCode() { return lastScanCode; }
