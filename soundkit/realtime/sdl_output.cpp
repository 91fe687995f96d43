#include "soundkit/realtime/sdl_output.h"

#include <SDL.h>

#include <cstring>

#include "soundkit/output_format.h"

namespace {

bool audioStarted = false;  // the SDL audio subsystem

bool StartAudio() {
  if (!audioStarted) audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return audioStarted;
}

uint16_t DeviceBufferFrames(uint32_t rate) {
  // About a hundredth of a second: the device then holds little that is not yet heard.
  if (rate >= 32000) return 512;
  if (rate >= 16000) return 256;
  return 128;
}

SDL_AudioSpec Wanted(const StreamFormat& format) {
  SDL_AudioSpec wanted{};
  wanted.freq = int(format.rate);
  wanted.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  wanted.channels = format.channels;
  wanted.samples = DeviceBufferFrames(format.rate);
  return wanted;
}

class SdlOutput final : public AudioOutput {
 public:
  ~SdlOutput() override { Close(); }

  bool Open(StreamFormat* format, FillFunction fill, HeardClock* clock) override {
    if (!StartAudio()) return false;
    fill_ = fill;
    clock_ = clock;
    SDL_AudioSpec wanted = Wanted(*format);
    wanted.callback = Callback;
    wanted.userdata = this;
    // The output's own rate becomes the mixing rate; width and channels stay as asked.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    format->rate = uint32_t(obtained_.freq);
    frameBytes_ = size_t(obtained_.channels) * BytesPerSample(format->bits);
    framesHanded_ = 0;
    queuedFrames_ = QueuedFrames();
    clock_->Reset(format->rate);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Lock() override { SDL_LockAudioDevice(device_); }
  void Unlock() override { SDL_UnlockAudioDevice(device_); }
  // SDL goes on calling the fill at the device's pace after the device is gone.
  bool Lost() const override { return false; }

  void Close() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the audio thread to finish
    device_ = 0;
  }

 private:
  static void Callback(void* self, Uint8* stream, int length) {
    static_cast<SdlOutput*>(self)->Fill(stream, size_t(length));
  }

  void Fill(uint8_t* stream, size_t length) {
    const int64_t asked = HeardClock::NowNs();
    const size_t frames = length / frameBytes_;
    fill_(stream, frames, framesHanded_);
    // At the hand-over the device was starting the oldest of the frames it still held.
    // The anchor goes out after the fill's rows, so no reader sees a frame whose row
    // is missing.
    clock_->Publish(HeardAnchor{asked, int64_t(framesHanded_) - int64_t(queuedFrames_), framesHanded_ + frames});
    framesHanded_ += frames;
  }

  // The frames a device still holds when it asks for more: one buffer playing while
  // the next is filled. The disk and dummy drivers hold nothing.
  uint64_t QueuedFrames() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && (std::strcmp(driver, "disk") == 0 || std::strcmp(driver, "dummy") == 0)) {
      return 0;
    }
    return obtained_.samples;
  }

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec obtained_{};
  FillFunction fill_ = nullptr;
  HeardClock* clock_ = nullptr;
  size_t frameBytes_ = 4;
  uint64_t framesHanded_ = 0;  // the audio thread's own
  uint64_t queuedFrames_ = 0;
};

}  // namespace

bool SdlOutputAvailable(const StreamFormat& format) {
  if (!StartAudio()) return false;
  SDL_AudioSpec probe = Wanted(format);
  probe.callback = nullptr;  // a queued device: opened and closed, nothing played
  const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &probe, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (opened == 0) {
    // Nothing to play on: SDL's audio would only go on watching for devices all run.
    StopSdlAudio();
    return false;
  }
  SDL_CloseAudioDevice(opened);
  return true;
}

std::unique_ptr<AudioOutput> MakeSdlOutput() { return std::make_unique<SdlOutput>(); }

void StopSdlAudio() {
  if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioStarted = false;
}
