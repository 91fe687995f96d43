#include "music/music.h"

#include "soundkit/kit.h"

namespace {

constexpr uint8_t kMasterVolume = 63;  // of 64: the whole run plays at 63/64

KitModule* CurrentModule;
KitPlayer* CurrentPlayer;
const KitPlayInfo* PlayInfo;

}  // namespace

void LoadMusic(const char* fileName) {
  KitSetMasterVolume(kMasterVolume);
  CurrentModule = KitLoadModule(fileName);
  KitPlayModule(CurrentModule, 0);
  CurrentPlayer = KitCurrentPlayer();
}

void UnloadMusic() {
  KitStopModule(CurrentModule);
  KitFreeModule(CurrentModule);
  CurrentModule = nullptr;
  CurrentPlayer = nullptr;
}

void ShutdownMusic() {
  UnloadMusic();
  KitClose();
}

bool MusicReached(uint16_t position, uint16_t row) {
  KitQueryInfo(CurrentPlayer, &PlayInfo);
  const uint16_t P = PlayInfo->position;
  const uint16_t R = PlayInfo->row;
  // The third test makes every cue at position 2 or later true while the song stands
  // at position 0 with a high enough row: in its first pattern and after it loops.
  // Scenes that must not end there also test a cue at position 1.
  return (P >= position && R >= row) || (P > position && position != 0) || (P == 0 && R >= row && position >= 2);
}
