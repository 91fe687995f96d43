// The kit's settings: the option strings, the parser's error exit, detection, and an
// output that cannot be opened.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/offline/offline.h"
#include "platform/pc.h"
#include "soundkit/kit.h"
#include "soundkit/offline_audio.h"
#include "soundkit/settings.h"
#include "tests/support/child_run.h"
#include "tests/support/environment.h"

namespace {

// Each case starts from KitSetDefaults, so nothing from an earlier case carries over. Within a
// case, later options override earlier ones: "s3", "o1", "o8" ends at 8 bits.
TEST(KitSettings, OptionsSetTheOutputTheyAskFor) {
  const struct {
    std::vector<const char*> options;
    OutputRequest output;
    float gain;
  } cases[] = {
      {{}, {44100, 2, 16}, 1.0f},
      {{"s1"}, {44100, 2, 16}, 1.0f},  // the Gravis mixes at full volume
      {{"s4"}, {44100, 2, 8}, 1.0f},   // the card of the menu: 8-bit unless asked
      {{"s4", "m22050", "o1"}, {22050, 2, 16}, 1.0f},
      {{"s2", "m8000"}, {8000, 2, 8}, 1.0f},
      {{"s3", "o1", "o8"}, {44100, 2, 8}, 1.0f},
      {{"s5", "om"}, {44100, 1, 16}, 1.0f},
      {{"s4", "om1s"}, {44100, 2, 16}, 1.0f},
      {{"-s4", "/m12000", "o1"}, {12000, 2, 16}, 1.0f},
      // Port, IRQ and DMA are taken and change nothing, "d8" included.
      {{"s4", "o1", "pE80", "i14", "d8", "u"}, {44100, 2, 16}, 1.0f},
  };
  for (const auto& c : cases) {
    KitSetDefaults();
    for (const char* option : c.options) KitParseOption(option);
    // RequestedOutput derives rate, channels and width from the global Settings that the parser
    // has just filled.
    const OutputRequest output = RequestedOutput(Settings);
    EXPECT_EQ(output.rate, c.output.rate);
    EXPECT_EQ(output.channels, c.output.channels);
    EXPECT_EQ(output.bits, c.output.bits);
  }
  // Master volume 63 on a software-mixed card gives gain 63/64. Switching to s1 without resetting
  // the defaults shows the Gravis mixing at 1.0 regardless.
  KitSetDefaults();
  KitParseOption("s4");
  KitSetMasterVolume(63);
  EXPECT_EQ(MixerGain(Settings), 63.0f / 64.0f);
  KitParseOption("s1");
  EXPECT_EQ(MixerGain(Settings), 1.0f);
  KitParseOption("u");
  EXPECT_TRUE(Settings.surround);
  KitParseOption("pE80");
  KitParseOption("i14");
  KitParseOption("d8");
  // The port is parsed as hex and IRQ and DMA as decimal: pE80 gives 0xE80, i14 gives 14.
  EXPECT_EQ(Settings.port, 0xE80);
  EXPECT_EQ(Settings.irq, 14);
  EXPECT_EQ(Settings.dma, 8);
}

// The parser's error path exits the process, so each refused option runs in a child. Its whole
// output must be the one parser line, with exit code 1. An empty option counts as an unknown
// option character.
TEST(KitSettings, RefusedOptionsEndWithTheParserLine) {
  const struct {
    const char* option;
    const char* text;
    // clang-format off
  } cases[] = {
      {"s0", "Illegal Sound Device number"}, {"s6", "Illegal Sound Device number"},
      {"s", "Illegal Sound Device number"},  {"pZ80", "Illegal Sound Device port"},
      {"i", "Illegal Sound Device IRQ"},     {"i99", "Illegal Sound Device IRQ"},
      {"dx", "Illegal Sound Device DMA"},    {"c0", "Illegal sound card number"},
      {"m", "Invalid mixing rate"},          {"m44k", "Invalid mixing rate"},
      {"m100", "Invalid mixing rate"},       {"o2", "Invalid output mode character"},
      {"o", "Invalid output mode character"}, {"ax", "Invalid amplification level"},
      {"x", "Unknown option character"},     {"", "Unknown option character"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const ChildResult result = RunInChild([&] {
      KitSetDefaults();
      KitParseOption(c.option);
    });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, std::string("MIDAS parser error: ") + c.text + "\n");
  }
}

// With an output available, a set ULTRASND picks the Gravis over the Sound Blaster. Without an
// output, detection settles on No Sound whatever the environment says.
TEST(KitSettings, DetectionKeepsTheMenuOrderAndFallsBackToNoSound) {
  const struct {
    const char* ultrasnd;  // nullptr: unset
    bool outputAvailable;
    KitDevice found;
  } cases[] = {
      {"240,1,1,5,7", true, KitDevice::kGravisUltrasound},
      {nullptr, true, KitDevice::kSoundBlaster},
      {"240,1,1,5,7", false, KitDevice::kNoSound},
      {nullptr, false, KitDevice::kNoSound},
  };
  for (const auto& c : cases) {
    SetOrRemoveEnvironment("ULTRASND", c.ultrasnd);
    offline::SetOutputAvailable(c.outputAvailable);
    KitSetDefaults();
    KitDetectDevice();
    EXPECT_EQ(Settings.device, c.found);
    // A detected card chooses its own width: 16-bit.
    EXPECT_EQ(RequestedOutput(Settings).bits, 16);
  }
  // The environment variable and the output flag are process-wide, so both are put back for the
  // tests that follow.
  SetOrRemoveEnvironment("ULTRASND", nullptr);
  offline::SetOutputAvailable(true);
}

// For cards 1 to 4, KitInit must exit with the hardware-failure line before "set up" is ever
// printed.
TEST(KitSettings, ChosenCardWithoutAnOutputIsAHardwareFailure) {
  for (const char* card : {"s1", "s2", "s3", "s4"}) {
    SCOPED_TRACE(card);
    const ChildResult result = RunInChild([&] {
      // Set inside the child, so the parent's output flag stays untouched.
      offline::SetOutputAvailable(false);
      KitSetDefaults();
      KitParseOption(card);
      KitInit();
      ConsoleWriteLine("set up");
      DosExit(0);
    });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "MIDAS Error: Sound Device hardware failure\n");
  }
  // No Sound needs no output device, so start-up carries on and prints its line.
  const ChildResult noSound = RunInChild([] {
    offline::SetOutputAvailable(false);
    KitSetDefaults();
    KitParseOption("s5");
    KitInit();
    ConsoleWriteLine("set up");
    DosExit(0);
  });
  EXPECT_EQ(noSound.output, "set up\n");
}

}  // namespace
