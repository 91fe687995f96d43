// The VGA adapter: its 64 KB of memory, the colour table with its index and data
// ports, and the BIOS mode switches.
#include <array>
#include <cstring>

#include "platform/common/machine.h"
#include "platform/pc.h"

namespace {

std::array<uint8_t, 65536> memory;
std::array<uint8_t, 768> dac;
int dacWritePosition = 0;  // entry * 3 + component
uint8_t videoMode = kTextMode3;

// The adapter's colours after a mode set: the sixteen text colours, a grey ramp,
// and hue wheels at falling brightness. Shown only until the program writes its own.
void LoadDefaultColours() {
  static constexpr uint8_t kTextColours[16][3] = {
      {0, 0, 0},   {0, 0, 42},   {0, 42, 0},   {0, 42, 42},   {42, 0, 0},   {42, 0, 42},
      {42, 21, 0}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63},  {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) std::memcpy(&dac[i * 3], kTextColours[i], 3);
  for (int i = 0; i < 16; ++i) dac[(16 + i) * 3] = dac[(16 + i) * 3 + 1] = dac[(16 + i) * 3 + 2] = uint8_t(i * 63 / 15);
  for (int i = 32; i < 256; ++i) {
    const int hue = (i - 32) % 24;         // six sectors of four steps
    const int brightness = 63 - ((i - 32) / 24) * 6;
    const int rise = brightness * (hue % 4) / 4;
    const int fall = brightness - rise;
    const int sector = hue / 4;
    const int r = sector == 0 || sector == 5 ? brightness : sector == 1 ? fall : sector == 4 ? rise : 0;
    const int g = sector == 1 || sector == 2 ? brightness : sector == 0 ? rise : sector == 3 ? fall : 0;
    const int b = sector == 3 || sector == 4 ? brightness : sector == 2 ? rise : sector == 5 ? fall : 0;
    dac[i * 3] = uint8_t(r);
    dac[i * 3 + 1] = uint8_t(g);
    dac[i * 3 + 2] = uint8_t(b);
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
