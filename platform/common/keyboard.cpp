// The keyboard controller's data port: the last byte the keyboard delivered.
#include "platform/common/machine.h"
#include "platform/pc.h"

namespace {

uint8_t lastScanCode = 0;

}  // namespace

void LatchScanCode(uint8_t scanCode) { lastScanCode = scanCode; }

uint8_t KeyboardLastScanCode() { return lastScanCode; }
