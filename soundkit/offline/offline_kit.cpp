// The kit's offline output: rendering paced by the virtual clock, frames to a sink.
#include <vector>

#include "platform/offline/offline.h"
#include "platform/pc.h"
#include "soundkit/kit_error.h"
#include "soundkit/kit_state.h"
#include "soundkit/offline_audio.h"
#include "soundkit/output_format.h"
#include "soundkit/paced_playback.h"

namespace {

bool outputAvailable = true;
offline::AudioSink audioSink;

bool outputOpen = false;
bool listening = false;  // the retrace listener, added once
offline::AudioFormat format{};
uint64_t framesOut = 0;    // output frames handed to the sink
uint64_t moduleStart = 0;  // the output frame at which the playing module began
PacedPlayback playback;
std::vector<uint8_t> bytes;

uint64_t OutputFrameAt(uint64_t retrace) { return retrace * format.rate / kRetracesPerSecond; }

void SendFloats(const float* samples, size_t frames) {
  bytes.resize(frames * format.channels * BytesPerSample(format.bits));
  ConvertSamples(samples, frames * format.channels, format.bits, bytes.data());
  audioSink(format, bytes.data(), frames);
}

void SendSilence(uint64_t frames) {
  if (frames == 0 || !audioSink) return;
  const std::vector<float> silence(size_t(frames) * format.channels, 0.0f);
  SendFloats(silence.data(), size_t(frames));
}

// Brings the output up to the virtual clock; returns the row heard at that moment.
SongPosition CatchUp() {
  const uint64_t target = OutputFrameAt(offline::CurrentRetrace());
  if (!playback.Playing()) {
    if (target > framesOut) SendSilence(target - framesOut);
    if (target > framesOut) framesOut = target;
    return SongPosition{0, 0};
  }
  // No Sound plays nothing: its song runs on the clock and its output stays silent.
  PacedPlayback::Sink sink;
  if (audioSink && Settings.device == KitDevice::kNoSound) {
    sink = [](const float*, size_t count) { SendSilence(count); };
  } else if (audioSink) {
    sink = [](const float* frames, size_t count) { SendFloats(frames, count); };
  }
  const SongPosition heard = playback.AdvanceTo(target - moduleStart, sink);
  if (target > framesOut) framesOut = target;
  return heard;
}

}  // namespace

namespace offline {

void SetAudioSink(AudioSink sink) { audioSink = std::move(sink); }

void SetOutputAvailable(bool available) { outputAvailable = available; }

}  // namespace offline

bool BackendOutputAvailable() { return outputAvailable; }

SongPosition BackendHeardRow() { return CatchUp(); }

void BackendSetUpOutput() {
  if (Settings.device != KitDevice::kNoSound && !outputAvailable) {
    KitErrorExit("Sound Device hardware failure");
  }
  const OutputRequest request = RequestedOutput(Settings);
  format = offline::AudioFormat{request.rate, request.channels, request.bits};
  // The output runs from here, so its frames stay in step with the clock.
  framesOut = OutputFrameAt(offline::CurrentRetrace());
  outputOpen = true;
  if (!listening) {
    listening = true;
    offline::AddRetraceListener([](uint64_t, const uint8_t*, const uint8_t*) {
      if (outputOpen) CatchUp();
    });
  }
}

void KitPlayModule(KitModule* module, uint8_t) {
  CatchUp();
  moduleStart = framesOut;
  playback.Start(&module->player, RenderSettingsFor(Settings, format.rate));
  CurrentPlayer.info = KitPlayInfo{0, 0};
}

void KitStopModule(KitModule*) {
  CatchUp();
  playback.Stop();
}

void KitUndoSetup() {
  if (outputOpen) CatchUp();
  playback.Stop();
  outputOpen = false;
}
