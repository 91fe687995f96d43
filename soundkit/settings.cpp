// Kit settings: defaults and the option parser.
#include "soundkit/settings.h"

#include <cstdlib>
#include <string>

#include "soundkit/kit.h"
#include "soundkit/kit_error.h"

// The one settings record that the option parser fills and the rest of the kit reads.
KitSettings Settings;

namespace {

constexpr uint32_t kDefaultMixingRate = 44100;
// Bounds for the 'm' option; a rate outside 4000 to 96000 is refused.
constexpr uint32_t kLowestMixingRate = 4000;
constexpr uint32_t kHighestMixingRate = 96000;
constexpr uint8_t kFullVolume = 64;

// A whole number in the given base that fills `text`; false for anything else.
bool ParseNumber(const char* text, int base, int32_t low, int32_t high, int32_t* value) {
  // An empty value is refused up front, since strtol would read it as 0 with end already at the
  // terminator.
  if (*text == '\0') return false;
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, base);
  // The whole text must be digits of the base: '12x' leaves end on 'x'. A leading sign or space,
  // which strtol itself would accept, is refused.
  if (*end != '\0' || *text == '-' || *text == '+' || *text == ' ') return false;
  if (parsed < low || parsed > high) return false;
  *value = int32_t(parsed);
  return true;
}

void ParseOutputMode(const char* letters) {
  // An empty 'o' value is an error, just like an unknown letter.
  if (*letters == '\0') KitParserErrorExit("Invalid output mode character");
  // Letters apply in order, each clearing its opposite flag, so 'o81' ends 16-bit and 'osm' ends
  // mono.
  for (const char* c = letters; *c != '\0'; ++c) {
    switch (*c) {
      case '1': Settings.outputMode = uint8_t((Settings.outputMode & ~kOutput8Bit) | kOutput16Bit); break;
      case '8': Settings.outputMode = uint8_t((Settings.outputMode & ~kOutput16Bit) | kOutput8Bit); break;
      case 'm': Settings.outputMode = uint8_t((Settings.outputMode & ~kOutputStereo) | kOutputMono); break;
      case 's': Settings.outputMode = uint8_t((Settings.outputMode & ~kOutputMono) | kOutputStereo); break;
      default: KitParserErrorExit("Invalid output mode character");
    }
  }
}

}  // namespace

void KitSetDefaults() {
  // Every field is set, so defaults overwrite whatever earlier parsing stored. Port, IRQ, DMA,
  // card type and amplification start as kNotSet.
  Settings = KitSettings{
      .device = KitDevice::kNotChosen,
      .deviceDetected = false,
      .mixingRate = kDefaultMixingRate,
      .surround = false,
      .outputMode = 0,
      .port = kNotSet,
      .irq = kNotSet,
      .dma = kNotSet,
      .cardType = kNotSet,
      .amplification = kNotSet,
      .masterVolume = kFullVolume,
  };
}

void KitParseOption(const char* option) {
  // Options may come as on a command line, behind "-" or "/".
  if (*option == '-' || *option == '/') ++option;
  // For a bare '-', letter is the terminator and falls to the unknown-option error.
  const char letter = *option;
  const char* value = letter == '\0' ? option : option + 1;
  int32_t number = 0;
  switch (letter) {
    case 's':
      if (!ParseNumber(value, 10, 1, 5, &number)) KitParserErrorExit("Illegal Sound Device number");
      // Numbers 1 to 5 map straight onto KitDevice values. A device named by option counts as
      // chosen by hand, not detected.
      Settings.device = KitDevice(number);
      Settings.deviceDetected = false;
      break;
    case 'm':
      if (!ParseNumber(value, 10, kLowestMixingRate, kHighestMixingRate, &number)) {
        KitParserErrorExit("Invalid mixing rate");
      }
      Settings.mixingRate = uint32_t(number);
      break;
    case 'u':
      if (*value != '\0') KitParserErrorExit("Unknown option character");
      Settings.surround = true;
      break;
    case 'o': ParseOutputMode(value); break;
    case 'p':
      if (!ParseNumber(value, 16, 0, 0xFFFF, &number)) KitParserErrorExit("Illegal Sound Device port");
      Settings.port = number;
      break;
    case 'i':
      if (!ParseNumber(value, 10, 0, 15, &number)) KitParserErrorExit("Illegal Sound Device IRQ");
      Settings.irq = number;
      break;
    case 'd':
      // Channel 8 does not exist on a PC; nothing is programmed, so it does no harm.
      if (!ParseNumber(value, 10, 0, 15, &number)) KitParserErrorExit("Illegal Sound Device DMA");
      Settings.dma = number;
      break;
    case 'c':
      if (!ParseNumber(value, 10, 1, 9, &number)) KitParserErrorExit("Illegal sound card number");
      Settings.cardType = number;
      break;
    case 'a':
      if (!ParseNumber(value, 10, 0, 999, &number)) KitParserErrorExit("Invalid amplification level");
      Settings.amplification = number;
      break;
    default: KitParserErrorExit("Unknown option character");
  }
}

OutputRequest RequestedOutput(const KitSettings& settings) {
  // Without a request the output plays 16-bit; the three cards mixed in software, when
  // chosen by hand, play 8-bit unless "o1" asks for 16, as the cards of the menu would.
  const bool softwareMixed = !settings.deviceDetected && (settings.device == KitDevice::kProAudioSpectrum ||
                                                          settings.device == KitDevice::kWindowsSoundSystem ||
                                                          settings.device == KitDevice::kSoundBlaster);
  uint8_t bits = 16;
  // Example: a Sound Blaster chosen by hand with no 'o' flags gives 8 bits. With 'o1' it gives 16,
  // and 'o8' forces 8 on any device.
  if ((settings.outputMode & kOutput8Bit) || (softwareMixed && !(settings.outputMode & kOutput16Bit))) {
    bits = 8;
  }
  // Stereo unless the mono flag is set, so 'os' and no flag both give 2 channels.
  const uint8_t channels = (settings.outputMode & kOutputMono) ? 1 : 2;
  return OutputRequest{settings.mixingRate, channels, bits};
}

float MixerGain(const KitSettings& settings) {
  // Gravis Ultrasound ignores the master volume. Otherwise 64 is full gain, so 32 gives 0.5.
  if (settings.device == KitDevice::kGravisUltrasound) return 1.0f;
  return float(settings.masterVolume) / 64.0f;
}
