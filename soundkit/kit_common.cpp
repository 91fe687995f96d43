// The kit operations that do not depend on where the sound goes.
#include <cstdlib>
#include <exception>

#include "platform/common/file_problems.h"
#include "platform/pc.h"
#include "soundkit/kit_error.h"
#include "soundkit/kit_state.h"
#include "soundkit/module_file.h"

KitPlayer CurrentPlayer;

RenderSettings RenderSettingsFor(const KitSettings& settings, uint32_t outputRate) {
  const OutputRequest request = RequestedOutput(settings);
  return RenderSettings{outputRate, request.channels, MixerGain(settings), settings.surround};
}

void KitDetectDevice() {
  // The menu's order: the Gravis Ultrasound when its variable names it, the Pro Audio
  // Spectrum and Windows Sound System never (nothing answers as them here), the Sound
  // Blaster whenever there is an output, and No Sound always.
  KitDevice found = KitDevice::kNoSound;
  if (std::getenv("ULTRASND") != nullptr && BackendOutputAvailable()) {
    found = KitDevice::kGravisUltrasound;
  } else if (BackendOutputAvailable()) {
    found = KitDevice::kSoundBlaster;
  }
  Settings.device = found;
  Settings.deviceDetected = true;
}

void KitInit() {
  // A device the user left to the kit is detected first.
  if (Settings.device == KitDevice::kNotChosen) KitDetectDevice();
  BackendSetUpOutput();
}

int KitSetMasterVolume(uint8_t volume) {
  Settings.masterVolume = volume > 64 ? 64 : volume;
  return 0;
}

KitModule* KitLoadModule(const char* fileName) {
  std::vector<uint8_t> bytes;
  const char* reason = nullptr;
  if (const char* failure = ReadModuleFile(fileName, &bytes, &reason)) {
    char detail[4200];
    DescribeFileProblem(detail, sizeof detail, fileName, reason);
    KitErrorExit(failure, detail);
  }
  if (!IsCompleteS3m(bytes)) KitErrorExit("Invalid module file");
  try {
    return new KitModule(bytes);
  } catch (const std::bad_alloc&) {
    KitErrorExit("Out of conventional memory");
  } catch (const std::exception&) {
    KitErrorExit("Invalid module file");
  }
}

int KitQueryInfo(KitPlayer* player, const KitPlayInfo** info) {
  // Due ticks first: one of them may end the program, and nothing here is touched yet.
  ServiceTimerTicks();
  const SongPosition heard = BackendHeardRow();
  player->info = KitPlayInfo{heard.position, heard.row};
  *info = &player->info;
  return 0;
}

void KitFreeModule(KitModule* module) { delete module; }

KitPlayer* KitCurrentPlayer() { return &CurrentPlayer; }

void KitClose() { KitUndoSetup(); }
