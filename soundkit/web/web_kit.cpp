// The kit's web output: the page's Web Audio output. The module is rendered on the
// main flow whenever the intro waits, a little ahead of what is heard, and handed to
// the page; each row start is noted by its output frame. The page tells the frame heard
// from the audio context's output timestamps, at the moment the image being drawn will
// reach the screen, and the newest row start at or before it is the row heard. On the
// page's exact clock the row heard is that of rate / 70 frames a retrace instead, as in
// the capture. No Sound: the module is rendered as far as the clock has come, and goes
// nowhere.
#include <emscripten.h>

#include <cstring>
#include <vector>

#include "platform/common/clock.h"
#include "platform/common/present_delay.h"
#include "platform/pc.h"
#include "platform/web/page.h"
#include "platform/web/web.h"
#include "soundkit/kit_error.h"
#include "soundkit/kit_state.h"
#include "soundkit/output_format.h"
#include "soundkit/paced_playback.h"
#include "soundkit/row_log.h"

namespace {

// How far the render runs ahead of what the output has taken: enough to ride out a busy
// moment of the page, little enough that a stop is not heard late.
constexpr double kLeadSeconds = 0.12;
// A piece small enough to fit before a retrace (about a millisecond to render).
constexpr size_t kHandOverFrames = 256;

bool outputOpen = false;
OutputRequest output{};
RenderSettings render{};
ModulePlayer* playing = nullptr;
RowLog rowLog;
uint64_t framesHanded = 0;      // output frames handed to the page since the output opened
uint64_t moduleStartFrame = 0;  // the output frame at which the playing module began
std::vector<float> mix;
std::vector<uint8_t> converted;

// No Sound.
PacedPlayback silentPlayback;
double silentStartMs = 0;

// The samples as the output plays them: at its width, back in floats for Web Audio.
void ReduceToOutputWidth(float* samples, size_t count) {
  converted.resize(count * BytesPerSample(output.bits));
  ConvertSamples(samples, count, output.bits, converted.data());
  for (size_t i = 0; i < count; ++i) {
    if (output.bits == 8) {
      samples[i] = float(int(converted[i]) - 128) / 128.0f;
    } else {
      int16_t value;
      std::memcpy(&value, &converted[2 * i], 2);
      samples[i] = float(value) / 32768.0f;
    }
  }
}

// Renders the next piece, notes its row starts and hands it on.
void RenderPiece() {
  mix.resize(kHandOverFrames * output.channels);
  for (size_t i = 0; i < kHandOverFrames; ++i) {
    RowStart started;
    if (playing->RenderFrame(&mix[i * output.channels], &started)) {
      rowLog.Publish(RowStart{framesHanded + i, started.position, started.row});
    }
  }
  ReduceToOutputWidth(mix.data(), mix.size());
  page::AudioHand(mix.data(), mix.size());
  framesHanded += kHandOverFrames;
}

// Renders one piece when the page holds less than the lead; returns whether it did.
bool KeepAhead() {
  if (!outputOpen || playing == nullptr) return false;
  if (page::AudioQueuedFrames() >= kLeadSeconds * render.rate) return false;
  RenderPiece();
  return true;
}

// The module's frame heard now by the exact clock: rate / 70 frames a retrace.
uint64_t ExactModuleFrame() { return web::ExactRetrace() * render.rate / kRetracesPerSecond; }

// The moment the image being drawn now reaches the screen: the page puts it on the
// canvas at the main flow's first look in the next retrace, the time the latest images
// took to get there after their retrace began, and the browser takes it to the screen
// with its next frame. A scene asks the music before it draws, so a cue counts as
// reached when its row will be heard by the time its image is shown. The browser's own
// way from a frame's start to the screen (its compositing) it does not tell, and is not
// counted.
double ShownAt(double now) {
  if (!timing::ClockStarted()) return now;
  return page::NextFrameAt(now + double(timing::UntilNextImagePutUp()) / 1e6);
}

SongPosition HeardRow() {
  if (!outputOpen) {
    if (web::ExactClock()) return silentPlayback.AdvanceTo(ExactModuleFrame(), {});
    const double elapsedMs = emscripten_get_now() - silentStartMs;
    return silentPlayback.AdvanceTo(uint64_t(elapsedMs * render.rate / 1000.0), {});
  }
  RowStart row{0, 0, 0};
  if (web::ExactClock()) {
    const uint64_t frame = moduleStartFrame + ExactModuleFrame();
    while (playing != nullptr && framesHanded <= frame) RenderPiece();
    rowLog.NewestAtOrBefore(frame, &row);
    return SongPosition{row.position, row.row};
  }
  // Before the module's first frame is heard, the song stands at its start.
  const double at = ShownAt(emscripten_get_now());
  const double heard = page::AudioHeardFrame(at);
  if (heard >= 0) {
    rowLog.NewestAtOrBefore(uint64_t(heard), &row);
    page::AudioHeardRow(heard - double(moduleStartFrame), row.position, row.row, at);
  }
  return SongPosition{row.position, row.row};
}

void StopPlaying() {
  silentPlayback.Stop();
  // What was rendered ahead of the stop is never heard.
  if (playing != nullptr) page::AudioDrop();
  playing = nullptr;
}

}  // namespace

SongPosition BackendHeardRow() { return HeardRow(); }

bool BackendOutputAvailable() { return page::AudioAvailable(); }

void BackendSetUpOutput() {
  output = RequestedOutput(Settings);
  render = RenderSettingsFor(Settings, output.rate);
  if (Settings.device == KitDevice::kNoSound) return;
  if (!page::AudioOpen(output.rate, output.channels)) KitErrorExit("Sound Device hardware failure");
  outputOpen = true;
  framesHanded = 0;
  web::SetWaitWork(KeepAhead);
}

void KitPlayModule(KitModule* module, uint8_t) {
  render = RenderSettingsFor(Settings, output.rate);  // the master volume may have changed
  if (!outputOpen) {
    silentPlayback.Start(&module->player, render);
    silentStartMs = emscripten_get_now();
    return;
  }
  module->player.Start(render);
  rowLog.Reset();
  moduleStartFrame = framesHanded;
  playing = &module->player;
  // The output starts with its lead queued; the first pieces also cost the most.
  while (KeepAhead()) {
  }
}

void KitStopModule(KitModule*) { StopPlaying(); }

void KitUndoSetup() {
  StopPlaying();
  if (outputOpen) page::AudioClose();
  outputOpen = false;
  web::SetWaitWork(nullptr);
}
