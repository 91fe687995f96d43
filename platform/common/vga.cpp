// The VGA adapter: its 64 KB of memory, the colour table with its index and data
// ports, and the BIOS mode switches.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/common/machine.h"
#include "platform/pc.h"

namespace {

std::array<uint8_t, 65536> memory;
std::array<uint8_t, 768> dac;
int dacWritePosition = 0;  // entry * 3 + component
uint8_t videoMode = kTextMode3;

// One component of a hue wheel of 24 steps at a brightness: full on two sixths of the
// wheel, rising and falling over the two sixths beside them, off on the rest.
int HueComponent(int step, int brightness) {
  const int sixth = step / 4;
  const int within = step % 4;
  switch (sixth) {
    case 0: return brightness;
    case 1: return brightness * (4 - within) / 4;
    case 4: return brightness * within / 4;
    case 5: return brightness;
    default: return 0;
  }
}

// The adapter's colours after a mode set: the sixteen text colours, a grey ramp, and
// hue wheels at falling brightness. Shown only until the program writes its own.
void LoadDefaultColours() {
  // clang-format off
  static constexpr uint8_t kTextColours[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  // clang-format on
  for (int i = 0; i < 16; ++i) std::memcpy(&dac[i * 3], kTextColours[i], 3);
  for (int i = 16; i < 32; ++i) std::fill_n(&dac[i * 3], 3, uint8_t((i - 16) * 63 / 15));
  for (int i = 32; i < 256; ++i) {
    const int step = (i - 32) % 24;
    const int brightness = 63 - (i - 32) / 24 * 6;
    // Red leads, green follows a third of the wheel later, blue two thirds.
    dac[i * 3] = uint8_t(HueComponent(step, brightness));
    dac[i * 3 + 1] = uint8_t(HueComponent((step + 16) % 24, brightness));
    dac[i * 3 + 2] = uint8_t(HueComponent((step + 8) % 24, brightness));
  }
}

}  // namespace

uint8_t* VgaMemory() { return memory.data(); }

const uint8_t* VgaDacComponents() { return dac.data(); }

uint8_t CurrentVideoMode() { return videoMode; }

void VgaDacWriteIndex(uint8_t index) { dacWritePosition = index * 3; }

void VgaDacWriteComponent(uint8_t value) {
  // Only the low six bits reach the converter; after entry 255 the index wraps to 0.
  dac[dacWritePosition] = value & 0x3F;
  dacWritePosition = (dacWritePosition + 1) % 768;
}

void BiosSetVideoMode(uint8_t mode) {
  BackendVideoModeChanging(mode);
  videoMode = mode;
  memory.fill(0);
  if (mode == kGraphicsMode13h) LoadDefaultColours();
  if (mode == kTextMode3) ConsoleClearForTextMode();
}

void VgaWaitRetrace() { BackendWaitRetrace(); }
