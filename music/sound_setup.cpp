#include "music/sound_setup.h"

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"
#include "soundkit/kit.h"

namespace {

constexpr uint8_t kNoSoundCard = '5';

// A menu's answers: the option string of keys "1" to "8", and of any other key.
struct MenuOptions {
  const char* byDigit[8];
  const char* other;
};

// The menus as the dialog shows them, laid out as they read.
// clang-format off
constexpr const char* kCardLines[] = {
    "Select Your Sound Card ",
    " 1 - Gravis Ultrasound Classic/Max/P&P",
    " 2 -                Pro Audio Spectrum",
    " 3 -              Windows Sound System",
    " 4 -           Creative Sound Averager",
    " 5 -                          No Sound",
    "any-                        AUTODETECT",
};
constexpr const char* kCardOptions[] = {"s1", "s2", "s3", "s4", "s5"};

constexpr const char* kRateLines[] = {
    "Select Mixing Rate", " 1 - 8000  Hz", " 2 - 12000 Hz", " 3 - 22050 Hz",
    " 4 - 32000 Hz",      " 5 - 44100 Hz", "any- 22050 Hz",
};
// Keys "6" to "8" are not on this menu: they answer as any other key.
constexpr MenuOptions kRateOptions = {
    {"m8000", "m12000", "m22050", "m32000", "m44100", "m22050", "m22050", "m22050"}, "m22050"};

constexpr const char* kPortLines[] = {
    "Select PORT for playback : ", " 1 - 210h", " 2 - 220h", " 3 - 230h", " 4 - 240h",
    " 5 - 250h", " 6 - 530h", " 7 - 604h", " 8 - E80h", "any- 220h",
};
constexpr MenuOptions kPortOptions = {
    {"p210", "p220", "p230", "p240", "p250", "p530", "p604", "pE80"}, "p220"};

constexpr const char* kIrqLines[] = {
    "Your Card IRQ Number", " 1 - 5  IRQ", " 2 - 7  IRQ", " 3 - 9  IRQ", " 4 - 10 IRQ",
    " 5 - 11 IRQ", " 6 - 12 IRQ", " 7 - 13 IRQ", " 8 - 14 IRQ", "any- 5  IRQ",
};
constexpr MenuOptions kIrqOptions = {{"i5", "i7", "i9", "i10", "i11", "i12", "i13", "i14"}, "i5"};

constexpr const char* kDmaLines[] = {
    "Select DMA for playback", " 1 - 0 DMA", " 2 - 1 DMA", " 3 - 2 DMA", " 4 - 3 DMA",
    " 5 - 5 DMA", " 6 - 6 DMA", " 7 - 7 DMA", " 8 - 8 DMA", "any- 1 DMA",
};
constexpr MenuOptions kDmaOptions = {{"d0", "d1", "d2", "d3", "d5", "d6", "d7", "d8"}, "d1"};
// clang-format on

template <std::size_t N>
void WriteLines(const char* const (&lines)[N]) {
  for (const char* line : lines) ConsoleWriteLine(line);
}

// The key's own character and a line end, also for a key that answers as "other".
// Key 0 (a key without a character, or the end of input) shows as the text screen
// shows byte 0: a blank.
void Echo(uint8_t key) {
  const char text[2] = {key == 0 ? ' ' : char(key), '\0'};
  ConsoleWriteLine(text);
}

uint8_t PromptAndReadKey(const char* prompt) {
  ConsoleWrite(prompt);
  return ConsoleReadKey();
}

bool IsYes(uint8_t key) { return key == 'y' || key == 'Y'; }

const char* MenuOption(const MenuOptions& options, uint8_t key) {
  if (key >= '1' && key <= '8') return options.byDigit[key - '1'];
  return options.other;
}

template <std::size_t N>
void AskMenu(const char* const (&lines)[N], const char* prompt, const MenuOptions& options) {
  WriteLines(lines);
  const uint8_t key = PromptAndReadKey(prompt);
  Echo(key);
  KitParseOption(MenuOption(options, key));
}

// The option is passed before the echo.
void AskYesNoOption(const char* prompt, const char* option) {
  const uint8_t key = PromptAndReadKey(prompt);
  if (IsYes(key)) KitParseOption(option);
  Echo(key);
}

}  // namespace

void SoundSetupDialog() {
  KitSetDefaults();
  ConsoleWriteLine("");
  WriteLines(kCardLines);
  const uint8_t card = PromptAndReadKey("Option: ");
  Echo(card);

  if (card < '1' || card > '5') {
    KitDetectDevice();
    KitInit();
    return;
  }
  KitParseOption(kCardOptions[card - '1']);

  if (card == '2' || card == '3' || card == '4') {
    AskMenu(kRateLines, "Choose: ", kRateOptions);
    AskYesNoOption("Use surround sound technology (y/N)? ", "u");
    AskYesNoOption("Use 16 bit output (y/N)? ", "o1");
  }

  bool useDefaults = true;  // No Sound takes the defaults without asking
  if (card != kNoSoundCard) {
    const uint8_t key = PromptAndReadKey("Use default PORT,IRQ,DMA (y/N)? ");
    Echo(key);
    useDefaults = IsYes(key);
  }
  if (!useDefaults) {
    AskMenu(kPortLines, "Choose: ", kPortOptions);
    AskMenu(kIrqLines, "Choose :", kIrqOptions);
    AskMenu(kDmaLines, "Choose: ", kDmaOptions);
  }
  KitInit();
}
