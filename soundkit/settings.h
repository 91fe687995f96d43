// The kit's settings, as the option strings set them, and the output they ask for.
#pragma once

#include <cstdint>

// The devices in the order of the option "s1" to "s5".
enum class KitDevice : uint8_t {
  kNotChosen = 0,  // detection picks one at KitInit
  kGravisUltrasound = 1,
  kProAudioSpectrum = 2,
  kWindowsSoundSystem = 3,
  kSoundBlaster = 4,
  kNoSound = 5,
};

// Output mode letters of the option "o": each requests one width or one layout.
enum KitOutputMode : uint8_t {
  kOutput16Bit = 1,
  kOutput8Bit = 2,
  kOutputMono = 4,
  kOutputStereo = 8,
};

constexpr int32_t kNotSet = -1;

struct KitSettings {
  KitDevice device;
  bool deviceDetected;  // chosen by detection rather than by "s"
  uint32_t mixingRate;
  bool surround;
  uint8_t outputMode;  // KitOutputMode bits; 0: the device chooses
  // Accepted and kept; there is no card to program with them.
  int32_t port;
  int32_t irq;
  int32_t dma;
  int32_t cardType;
  int32_t amplification;
  uint8_t masterVolume;  // 0 to 64
};

extern KitSettings Settings;

// What the output plays: the settings turned into a stream format.
struct OutputRequest {
  uint32_t rate;
  uint8_t channels;  // 1 or 2
  uint8_t bits;      // 8 (unsigned) or 16 (signed)
};

OutputRequest RequestedOutput(const KitSettings& settings);

// The mixer's gain: master volume / 64 for the devices mixed in software, full for
// the Gravis Ultrasound, which mixes its channels itself.
float MixerGain(const KitSettings& settings);
