/*
 * Stands in for the sound kit's functions: each lifecycle call is recorded as text in calls, and
 * KitQueryInfo reports the position that the current script gives for the offline clock's retrace.
 * All state lives in file-scope variables shared by every call, and calls is never cleared.
 */
#include "tests/support/scripted_kit.h"

#include "platform/offline/offline.h"
#include "platform/pc.h"
#include "soundkit/kit.h"

struct KitModule {};
struct KitPlayer {};

namespace {

// Until a script is set, the music stays at order 0, row 0.
MusicScript script = [](uint64_t) { return MusicPosition{0, 0}; };
std::vector<std::string> calls;
KitModule module;
KitPlayer player;
KitPlayInfo info;

}  // namespace

void SetMusicScript(MusicScript s) { script = std::move(s); }

MusicScript SteadySong(uint32_t retracesPerRow, uint16_t orderCount) {
  return [=](uint64_t retrace) {
    // With 3 retraces a row and 2 orders, retrace 200 is row 66: order 66 / 64 = 1, mod 2 gives 1,
    // and row 66 mod 64 is 2.
    const uint64_t row = retrace / retracesPerRow;
    return MusicPosition{uint16_t(row / 64 % orderCount), uint16_t(row % 64)};
  };
}

const std::vector<std::string>& ScriptedKitCalls() { return calls; }

void KitSetDefaults() { calls.push_back("defaults"); }
void KitParseOption(const char* option) { calls.push_back(std::string("option ") + option); }
void KitDetectDevice() { calls.push_back("detect"); }
void KitInit() { calls.push_back("init"); }

// Always reports success.
int KitSetMasterVolume(uint8_t volume) {
  calls.push_back("volume " + std::to_string(volume));
  return 0;
}

KitModule* KitLoadModule(const char* fileName) {
  calls.push_back(std::string("load ") + fileName);
  return &module;
}

void KitPlayModule(KitModule*, uint8_t) { calls.push_back("play"); }
KitPlayer* KitCurrentPlayer() { return &player; }

int KitQueryInfo(KitPlayer*, const KitPlayInfo** result) {
  // Pending timer ticks run on each query, so a scene that polls the music in a loop also lets its
  // tick handler run.
  ServiceTimerTicks();
  const MusicPosition now = script(offline::CurrentRetrace());
  // info lives at file scope so the pointer handed back stays valid after return; the next query
  // overwrites it.
  info = {now.position, now.row};
  *result = &info;
  return 0;
}

void KitStopModule(KitModule*) { calls.push_back("stop"); }
void KitFreeModule(KitModule*) { calls.push_back("free"); }
void KitClose() { calls.push_back("close"); }
