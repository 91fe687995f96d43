// The output through Windows' audio engine: a WASAPI stream in shared mode, filled on a
// thread of its own whenever the engine signals room. The heard clock is anchored on
// IAudioClock's device position, the frame the engine says is being played, taken
// with the performance counter's moment of it.
#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "soundkit/output_format.h"
#include "soundkit/realtime/server_output.h"

namespace {

// How much sound the engine holds for us: deep enough to ride out a busy machine's
// stalls; the clock knows where the sound is, so sync does not suffer from it.
constexpr REFERENCE_TIME kBufferHns = 1000000;  // 100 ms
// How long the thread waits for the engine's signal before it looks anyway.
constexpr DWORD kWaitMs = 200;

template <typename T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p != nullptr) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

struct ComOnThisThread {
  const bool started = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  ~ComOnThisThread() {
    if (started) CoUninitialize();
  }
};

bool DefaultDevice(IMMDevice** device) {
  Released<IMMDeviceEnumerator> devices;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                              reinterpret_cast<void**>(&devices)))) {
    return false;
  }
  return SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, device));
}

int64_t PerformanceCounterHns() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return int64_t(double(count.QuadPart) * 1e7 / double(frequency.QuadPart));
}

class WasapiOutput final : public AudioOutput {
 public:
  ~WasapiOutput() override { Close(); }

  bool Open(StreamFormat* format, FillFunction fill, HeardClock* clock) override {
    fill_ = fill;
    clock_ = clock;
    std::promise<bool> opened;
    std::future<bool> answer = opened.get_future();
    stop_ = false;
    thread_ = std::thread([this, format, &opened] { Run(format, opened); });
    if (answer.get()) return true;
    thread_.join();
    return false;
  }

  void Lock() override { fillLock_.lock(); }
  void Unlock() override { fillLock_.unlock(); }

  void Close() override {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
  }

  bool Lost() const override { return lost_; }

 private:
  // The whole life of the stream, on the output's thread: COM objects stay with the
  // thread that made them.
  void Run(StreamFormat* format, std::promise<bool>& opened) {
    ComOnThisThread com;
    Released<IMMDevice> device;
    Released<IAudioClient> client;
    WAVEFORMATEX* mix = nullptr;
    if (!com.started || !DefaultDevice(&device) ||
        FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client))) ||
        FAILED(client->GetMixFormat(&mix))) {
      opened.set_value(false);
      return;
    }
    // The engine's own rate becomes the mixing rate; width and channels stay as asked,
    // converted by the engine.
    format->rate = mix->nSamplesPerSec;
    CoTaskMemFree(mix);
    WAVEFORMATEX wanted{};
    wanted.wFormatTag = WAVE_FORMAT_PCM;
    wanted.nChannels = format->channels;
    wanted.nSamplesPerSec = format->rate;
    wanted.wBitsPerSample = format->bits;
    wanted.nBlockAlign = WORD(format->channels * BytesPerSample(format->bits));
    wanted.nAvgBytesPerSec = wanted.nSamplesPerSec * wanted.nBlockAlign;
    frameBytes_ = wanted.nBlockAlign;
    const HANDLE room = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    constexpr DWORD kFlags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                             AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
    Released<IAudioRenderClient> render;
    Released<IAudioClock> deviceClock;
    UINT32 bufferFrames = 0;
    UINT64 clockFrequency = 0;
    if (room == nullptr ||
        FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, kFlags, kBufferHns, 0, &wanted, nullptr)) ||
        FAILED(client->SetEventHandle(room)) || FAILED(client->GetBufferSize(&bufferFrames)) ||
        FAILED(client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&render))) ||
        FAILED(client->GetService(__uuidof(IAudioClock), reinterpret_cast<void**>(&deviceClock))) ||
        FAILED(deviceClock->GetFrequency(&clockFrequency)) || clockFrequency == 0) {
      if (room != nullptr) CloseHandle(room);
      opened.set_value(false);
      return;
    }
    rate_ = format->rate;
    clock_->Reset(rate_);
    framesWritten_ = 0;
    // The first buffer full before the start, so the engine begins with sound.
    bool ok = Feed(client.p, render.p, bufferFrames) && SUCCEEDED(client->Start());
    opened.set_value(ok);
    while (ok && !stop_) {
      WaitForSingleObject(room, kWaitMs);
      ok = Feed(client.p, render.p, bufferFrames) && Anchor(client.p, deviceClock.p, clockFrequency);
    }
    if (!ok) lost_ = true;
    client->Stop();  // what the engine still holds is dropped, not played out
    CloseHandle(room);
  }

  // Fills the room the engine has; false when the device went away.
  bool Feed(IAudioClient* client, IAudioRenderClient* render, UINT32 bufferFrames) {
    UINT32 padding = 0;
    if (FAILED(client->GetCurrentPadding(&padding))) return false;
    const UINT32 frames = bufferFrames - padding;
    if (frames == 0) return true;
    BYTE* data = nullptr;
    if (FAILED(render->GetBuffer(frames, &data))) return false;
    {
      const std::lock_guard<std::mutex> held(fillLock_);
      fill_(data, frames, framesWritten_);
    }
    framesWritten_ += frames;
    return SUCCEEDED(render->ReleaseBuffer(frames, 0));
  }

  // The frame being played now, by the engine's device position at its moment.
  bool Anchor(IAudioClient* client, IAudioClock* deviceClock, UINT64 clockFrequency) {
    UINT64 position = 0, positionMomentHns = 0;
    if (FAILED(deviceClock->GetPosition(&position, &positionMomentHns))) return false;
    UINT32 padding = 0;
    if (FAILED(client->GetCurrentPadding(&padding))) return false;
    const int64_t ageNs = (PerformanceCounterHns() - int64_t(positionMomentHns)) * 100;
    const int64_t heard = int64_t(double(position) * double(rate_) / double(clockFrequency));
    clock_->Publish(HeardAnchor{HeardClock::NowNs() - ageNs, heard, framesWritten_, padding > 0});
    return true;
  }

  FillFunction fill_ = nullptr;
  HeardClock* clock_ = nullptr;
  std::thread thread_;
  std::mutex fillLock_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> lost_{false};
  uint32_t rate_ = 48000;
  size_t frameBytes_ = 4;
  uint64_t framesWritten_ = 0;  // the output thread's own
};

}  // namespace

bool ServerOutputWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return driver == nullptr || *driver == '\0' || std::strcmp(driver, "wasapi") == 0;
}

bool ServerOutputAvailable() {
  // Asked on a thread of its own: the caller's thread may hold COM another way.
  bool available = false;
  std::thread([&available] {
    ComOnThisThread com;
    Released<IMMDevice> device;
    Released<IAudioClient> client;
    WAVEFORMATEX* mix = nullptr;
    available =
        com.started && DefaultDevice(&device) &&
        SUCCEEDED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&client))) &&
        SUCCEEDED(client->GetMixFormat(&mix));
    CoTaskMemFree(mix);
  }).join();
  return available;
}

std::unique_ptr<AudioOutput> MakeServerOutput() { return std::make_unique<WasapiOutput>(); }

// Windows' audio engine answers or refuses at once: none is ever given up on.
std::string SilentServerLine() { return std::string(); }
