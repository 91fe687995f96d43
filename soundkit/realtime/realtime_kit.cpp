// The kit's real-time output: SDL audio on its own thread, which alone touches the
// playing module; it renders, and publishes each row start and each hand-over. The
// main flow turns the last hand-over into the frame being heard and takes the newest
// row start at or before it. No Sound: the module is rendered on the main flow, as far
// as the wall clock has come, and goes nowhere.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/pc.h"
#include "soundkit/kit_error.h"
#include "soundkit/kit_state.h"
#include "soundkit/output_format.h"
#include "soundkit/paced_playback.h"
#include "soundkit/realtime/heard_clock.h"
#include "soundkit/realtime/row_log.h"

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

bool audioStarted = false;  // the SDL audio subsystem
SDL_AudioDeviceID device = 0;
SDL_AudioSpec obtained{};
uint8_t outputBits = 16;
RenderSettings render{};

// Shared with the audio thread. `playing` changes only under the device lock.
ModulePlayer* playing = nullptr;
RowLog rowLog;
HeardClock heardClock;
// The audio thread's own.
uint64_t framesHanded = 0;
std::vector<float> mixBuffer;

// No Sound.
PacedPlayback silentPlayback;
int64_t silentStartNs = 0;

void AudioCallback(void*, Uint8* stream, int length) {
  const int64_t asked = HeardClock::NowNs();
  const size_t frameBytes = size_t(obtained.channels) * BytesPerSample(outputBits);
  const size_t frames = size_t(length) / frameBytes;
  if (playing == nullptr) {
    std::memset(stream, obtained.silence, size_t(length));
  } else {
    for (size_t i = 0; i < frames; ++i) {
      RowStart started;
      if (playing->RenderFrame(&mixBuffer[i * obtained.channels], &started)) {
        rowLog.Publish(RowStart{framesHanded + i, started.position, started.row});
      }
    }
    ConvertSamples(mixBuffer.data(), frames * obtained.channels, outputBits, stream);
  }
  // The hand-over goes out after its rows, so no reader sees a frame whose row is missing.
  heardClock.Publish(HandOver{framesHanded, frames, asked});
  framesHanded += frames;
}

uint16_t DeviceBufferFrames(uint32_t rate) {
  // About a hundredth of a second: the device then holds little that is not yet heard.
  if (rate >= 32000) return 512;
  if (rate >= 16000) return 256;
  return 128;
}

bool StartAudio() {
  if (!audioStarted) audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return audioStarted;
}

void StopAudio() {
  if (device != 0) SDL_CloseAudioDevice(device);  // waits for the audio thread to finish
  device = 0;
  if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioStarted = false;
}

SDL_AudioSpec Wanted(const OutputRequest& request) {
  SDL_AudioSpec wanted{};
  wanted.freq = int(request.rate);
  wanted.format = request.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  wanted.channels = request.channels;
  wanted.samples = DeviceBufferFrames(request.rate);
  wanted.callback = AudioCallback;
  return wanted;
}

// The frames a device still holds when it asks for more: one buffer playing while the
// next is filled. The disk and dummy drivers hold nothing.
uint64_t QueuedFrames() {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver != nullptr && (std::strcmp(driver, "disk") == 0 || std::strcmp(driver, "dummy") == 0)) {
    return 0;
  }
  return obtained.samples;
}

bool OpenOutput() {
  if (!StartAudio()) return false;
  const OutputRequest request = RequestedOutput(Settings);
  const SDL_AudioSpec wanted = Wanted(request);
  // The output's own rate becomes the mixing rate; width and channels stay as asked.
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) return false;
  outputBits = request.bits;
  render = RenderSettingsFor(Settings, uint32_t(obtained.freq));
  mixBuffer.assign(size_t(obtained.samples) * obtained.channels * 4, 0.0f);
  framesHanded = 0;
  heardClock.Reset(uint32_t(obtained.freq), QueuedFrames());
  SDL_PauseAudioDevice(device, 0);
  return true;
}

SongPosition HeardRow() {
  if (device == 0) {
    const uint64_t frame =
        uint64_t(HeardClock::NowNs() - silentStartNs) * render.rate / kNanosecondsPerSecond;
    return silentPlayback.AdvanceTo(frame, {});
  }
  uint64_t heard = 0;
  RowStart row{0, 0, 0};
  // Before the module's first frame is heard, the song stands at its start.
  if (heardClock.HeardAt(HeardClock::NowNs(), &heard)) rowLog.NewestAtOrBefore(heard, &row);
  return SongPosition{row.position, row.row};
}

}  // namespace

bool BackendOutputAvailable() {
  if (!StartAudio()) return false;
  SDL_AudioSpec probe = Wanted(RequestedOutput(Settings));
  probe.callback = nullptr;  // a queued device: opened and closed, nothing played
  const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &probe, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (opened == 0) return false;
  SDL_CloseAudioDevice(opened);
  return true;
}

void KitInit() {
  if (Settings.device == KitDevice::kNotChosen) KitDetectDevice();
  if (Settings.device == KitDevice::kNoSound) {
    render = RenderSettingsFor(Settings, Settings.mixingRate);
    return;
  }
  if (!OpenOutput()) KitErrorExit("Sound Device hardware failure");
}

void KitPlayModule(KitModule* module, uint8_t) {
  render = RenderSettingsFor(Settings, render.rate);  // the master volume may have changed
  if (device == 0) {
    silentPlayback.Start(&module->player, render);
    silentStartNs = HeardClock::NowNs();
    return;
  }
  module->player.Start(render);
  SDL_LockAudioDevice(device);
  rowLog.Reset();
  playing = &module->player;
  SDL_UnlockAudioDevice(device);
}

int KitQueryInfo(KitPlayer* player, const KitPlayInfo** info) {
  // Due ticks first: one of them may end the program, and nothing here is touched yet.
  ServiceTimerTicks();
  const SongPosition heard = HeardRow();
  player->info = KitPlayInfo{heard.position, heard.row};
  *info = &player->info;
  return 0;
}

void KitStopModule(KitModule*) {
  silentPlayback.Stop();
  if (device == 0) return;
  SDL_LockAudioDevice(device);
  playing = nullptr;
  SDL_UnlockAudioDevice(device);
}

void KitClose() { KitUndoSetup(); }

void KitUndoSetup() {
  silentPlayback.Stop();
  if (device != 0) {
    SDL_LockAudioDevice(device);
    playing = nullptr;
    SDL_UnlockAudioDevice(device);
  }
  StopAudio();
}
