// The kit's real-time output: a stream through the system's sound server when one
// answers (and SDL_AUDIODRIVER does not name another driver), else SDL audio. The
// output's own thread alone touches the playing module: it renders, and publishes each
// row start and where the frames it hands over are heard. The main flow turns that into the
// frame being heard and takes the newest row start at or before it. No Sound, or a
// server that went away: the song runs on the wall clock through its row timeline,
// rendering nothing.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/clock.h"
#include "platform/common/present_delay.h"
#include "platform/pc.h"
#include "soundkit/kit_error.h"
#include "soundkit/kit_state.h"
#include "soundkit/output_format.h"
#include "soundkit/realtime/answer_log.h"
#include "soundkit/realtime/audio_output.h"
#include "soundkit/realtime/heard_clock.h"
#include "soundkit/realtime/sdl_output.h"
#include "soundkit/realtime/server_output.h"
#include "soundkit/realtime/silent_clock.h"
#include "soundkit/row_log.h"
#include "soundkit/row_timeline.h"

namespace {

std::unique_ptr<AudioOutput> output;
StreamFormat format{};
RenderSettings render{};
AnswerLog answerLog;

// Shared with the output thread. `playing` changes only under the output's lock.
ModulePlayer* playing = nullptr;
bool playingStarted = false;                // whether the playing module's first frame is rendered
std::atomic<uint64_t> moduleStartFrame{0};  // the output frame of that first frame
RowLog rowLog;
HeardClock heardClock;
// The output thread's own.
std::vector<float> mixBuffer;

// No Sound.
RowTimeline silentTimeline;
bool silentPlaying = false;
SilentClock silentClock;

void Fill(uint8_t* bytes, size_t frames, uint64_t first) {
  const size_t samples = frames * format.channels;
  if (mixBuffer.size() < samples) mixBuffer.resize(samples);
  if (playing == nullptr) {
    std::fill(mixBuffer.begin(), mixBuffer.begin() + ptrdiff_t(samples), 0.0f);
  } else {
    if (!playingStarted) {
      moduleStartFrame.store(first, std::memory_order_relaxed);
      playingStarted = true;
    }
    for (size_t i = 0; i < frames; ++i) {
      RowStart started;
      if (playing->RenderFrame(&mixBuffer[i * format.channels], &started)) {
        rowLog.Publish(RowStart{first + i, started.position, started.row});
      }
    }
  }
  ConvertSamples(mixBuffer.data(), samples, format.bits, bytes);
}

StreamFormat WantedFormat() {
  const OutputRequest request = RequestedOutput(Settings);
  return StreamFormat{request.rate, request.channels, request.bits};
}

// A server that took the connection and never answered was given up on: SDL is not
// tried after it. SDL's PulseAudio driver would knock at the same server, and so would
// ALSA's default device through the pulse plugin (whose loading hook connects to see
// whether a server runs), each waiting libpulse's 30 s; and SDL's audio, once
// started, goes on watching for devices the whole run, knocking every 5 s.
bool ServerGivenUp() { return !SilentServerLine().empty(); }

bool OpenOutput() {
  const StreamFormat wanted = WantedFormat();
  mixBuffer.assign(size_t(wanted.rate) * wanted.channels / 2, 0.0f);  // half a second
  if (ServerOutputWanted()) {
    format = wanted;
    output = MakeServerOutput();
    if (output->Open(&format, Fill, &heardClock)) return true;
    output.reset();
    if (ServerGivenUp()) return false;
  }
  format = wanted;
  output = MakeSdlOutput();
  if (output->Open(&format, Fill, &heardClock)) return true;
  output.reset();
  return false;
}

void CloseOutput() {
  if (output != nullptr) {
    output->Lock();
    playing = nullptr;
    output->Unlock();
    output->Close();
    output.reset();
  }
  StopSdlAudio();
}

// The moment the image being drawn now reaches the screen: the next retrace, once the
// retraces run, plus the time the window takes to put an image up. A scene asks the
// music before it draws, so a cue counts as reached when its row will be heard by the
// time its image is shown.
int64_t ShownAt(int64_t now) { return now + timing::UntilNextImagePutUp(); }

// The song on the clock alone, from its frame `frame` heard at `atNs`: nothing is
// rendered, the rows come from its timeline.
void PlayInSilence(ModulePlayer* player, int64_t atNs, uint64_t frame) {
  silentTimeline.Build(player);
  silentPlaying = true;
  silentClock.Start(atNs, frame, render.rate);
}

// The sound server went away in the middle of the song (stopped, restarted, crashed):
// nothing more is heard, but the show goes on. The song runs on in silence from the
// frame last heard, on the clock through its row timeline as with No Sound. Finding the
// rows takes a few tens of milliseconds, once.
void GoOnInSilence(int64_t at) {
  uint64_t heard = 0;
  const bool anchored = heardClock.HeardAt(at, &heard);
  ModulePlayer* const player = playing;
  CloseOutput();  // the output thread has stopped: what it shared is ours now
  if (player == nullptr) return;
  const uint64_t start = moduleStartFrame.load(std::memory_order_relaxed);
  const uint64_t frame = anchored && playingStarted && heard > start ? heard - start : 0;
  PlayInSilence(player, at, frame);
}

SongPosition HeardRow() {
  const int64_t now = HeardClock::NowNs();
  const int64_t at = ShownAt(now);
  if (output != nullptr && output->Lost()) GoOnInSilence(at);
  if (output == nullptr) {
    if (!silentPlaying) return SongPosition{0, 0};
    const uint64_t frame = silentClock.FrameAt(at);
    const SongPosition heard = silentTimeline.At(frame, render.rate);
    answerLog.Record(now, at, int64_t(frame), heard.position, heard.row);
    return heard;
  }
  uint64_t heard = 0;
  RowStart row{0, 0, 0};
  // Before the module's first frame is heard, the song stands at its start.
  if (!heardClock.HeardAt(at, &heard)) return SongPosition{0, 0};
  rowLog.NewestAtOrBefore(heard, &row);
  answerLog.Record(now, at, int64_t(heard) - int64_t(moduleStartFrame.load(std::memory_order_relaxed)), row.position,
                   row.row);
  return SongPosition{row.position, row.row};
}

}  // namespace

SongPosition BackendHeardRow() { return HeardRow(); }

bool BackendOutputAvailable() {
  if (ServerOutputWanted()) {
    if (ServerOutputAvailable()) return true;
    if (ServerGivenUp()) {
      static bool said = false;  // detection asks once for each card it tries
      if (!said) ConsoleWriteLine(SilentServerLine().c_str());
      said = true;
      return false;
    }
  }
  return SdlOutputAvailable(WantedFormat());
}

void BackendSetUpOutput() {
  answerLog.Open();
  if (Settings.device == KitDevice::kNoSound) {
    render = RenderSettingsFor(Settings, Settings.mixingRate);
    return;
  }
  if (!OpenOutput()) {
    const std::string silent = SilentServerLine();
    KitErrorExit("Sound Device hardware failure", silent.empty() ? nullptr : silent.c_str());
  }
  render = RenderSettingsFor(Settings, format.rate);
}

void KitPlayModule(KitModule* module, uint8_t) {
  render = RenderSettingsFor(Settings, render.rate);  // the master volume may have changed
  answerLog.Restart();
  if (output == nullptr) {
    PlayInSilence(&module->player, HeardClock::NowNs(), 0);
    return;
  }
  module->player.Start(render);
  output->Lock();
  rowLog.Reset();
  playing = &module->player;
  playingStarted = false;
  output->Unlock();
}

void KitStopModule(KitModule*) {
  silentPlaying = false;
  if (output == nullptr) return;
  output->Lock();
  playing = nullptr;
  output->Unlock();
}

void KitUndoSetup() {
  silentPlaying = false;
  CloseOutput();
  answerLog.Close();
}
