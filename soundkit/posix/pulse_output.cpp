// The output through a PulseAudio server (or PipeWire's pulse server), with libpulse's
// asynchronous API on a thread of its own. The server reports how long the sound it
// holds will take to be heard, the sink's own latency included (a Bluetooth headset's
// 200 ms as much as a sound card's few): the heard clock is anchored on each such
// report, asked for every 20 ms. A server that takes the connection but gives no
// answer within a second and a half is given up on.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "soundkit/realtime/server_output.h"

#include "soundkit/output_format.h"

namespace {

// How much sound the server holds for us, as time. A deep buffer costs nothing for
// sync, since the clock knows it, and rides out the stalls of a busy machine; the
// stream is stopped, not drained, so Escape still silences it at once.
constexpr uint32_t kBufferedMs = 200;
// How much the server asks for at a time.
constexpr uint32_t kRequestMs = 10;
// How often the server is asked where the stream stands.
constexpr int64_t kTimingIntervalNs = 20000000;
// A report of where the stream stood older than this, when it is read, is not used:
// it waited out a stall of this process, and the stream may have run dry since.
constexpr int64_t kStaleReportNs = 100000000;

// How long a server that took the connection has to answer it. libpulse itself waits
// 30 s, and a server that hangs (stopped, or stuck) would hold start-up that long
// with no word; a server that works answers within milliseconds.
constexpr pa_usec_t kAnswerPatienceUs = 1500000;

// The server that took the connection but did not answer in time: given up on for the
// rest of the run.
std::string silentServer;

class Connection {
 public:
  ~Connection() { Disconnect(); }

  // Connects to the server named by the environment (PULSE_SERVER) or the user's
  // own, never starting one. A server that does not answer in time is given up on.
  bool Connect() {
    if (!silentServer.empty()) return false;
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) return false;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Emberfog");
    if (context_ == nullptr) return false;
    pa_context_set_state_callback(context_, ContextChanged, loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    Lock();
    if (pa_threaded_mainloop_start(loop_) < 0) {
      Unlock();
      return false;
    }
    patienceOver_ = false;
    pa_time_event* patience = pa_context_rttime_new(context_, pa_rtclock_now() + kAnswerPatienceUs, PatienceOver, this);
    bool ready = false;
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context_);
      if (state == PA_CONTEXT_READY) {
        ready = true;
        break;
      }
      if (!PA_CONTEXT_IS_GOOD(state)) break;
      if (patienceOver_) {
        const char* server = pa_context_get_server(context_);
        silentServer = server != nullptr ? server : "of this session";
        break;
      }
      pa_threaded_mainloop_wait(loop_);
    }
    if (patience != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(patience);
    Unlock();
    return ready;
  }

  void Disconnect() {
    if (loop_ != nullptr) pa_threaded_mainloop_stop(loop_);
    if (context_ != nullptr) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
      context_ = nullptr;
    }
    if (loop_ != nullptr) pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }

  void Lock() { pa_threaded_mainloop_lock(loop_); }
  void Unlock() { pa_threaded_mainloop_unlock(loop_); }
  void Wait() { pa_threaded_mainloop_wait(loop_); }
  pa_threaded_mainloop* Loop() const { return loop_; }
  pa_context* Context() const { return context_; }

 private:
  static void ContextChanged(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }

  static void PatienceOver(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* connection = static_cast<Connection*>(self);
    connection->patienceOver_ = true;
    pa_threaded_mainloop_signal(connection->loop_, 0);
  }

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool patienceOver_ = false;  // under the loop's lock
};

class PulseOutput final : public AudioOutput {
 public:
  ~PulseOutput() override { Close(); }

  bool Open(StreamFormat* format, FillFunction fill, HeardClock* clock) override {
    if (!connection_.Connect()) return false;
    fill_ = fill;
    clock_ = clock;
    rate_ = format->rate;
    frameBytes_ = size_t(format->channels) * BytesPerSample(format->bits);
    framesWritten_ = 0;
    clock_->Reset(rate_);

    const pa_sample_spec spec{format->bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16NE, rate_, format->channels};
    connection_.Lock();
    stream_ = pa_stream_new(connection_.Context(), "Emberfog music", &spec, nullptr);
    if (stream_ == nullptr) {
      connection_.Unlock();
      return false;
    }
    pa_stream_set_state_callback(stream_, StreamChanged, this);
    pa_stream_set_write_callback(stream_, Writable, this);
    pa_stream_set_latency_update_callback(stream_, LatencyUpdated, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(BytesFor(kBufferedMs));
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(BytesFor(kRequestMs));
    attributes.fragsize = uint32_t(-1);
    // Early requests: the sink itself then holds only one request's worth and reports
    // its own latency finely, while the stream's buffer stays deep. No interpolation by
    // libpulse: the heard clock does its own, from each report alone (PublishAnchor).
    const auto flags = pa_stream_flags_t(PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_EARLY_REQUESTS);
    bool ready = pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) == 0;
    while (ready) {
      const pa_stream_state_t state = pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) break;
      if (!PA_STREAM_IS_GOOD(state))
        ready = false;
      else
        connection_.Wait();
    }
    connection_.Unlock();
    return ready;
  }

  void Lock() override { connection_.Lock(); }
  void Unlock() override { connection_.Unlock(); }
  bool Lost() const override { return lost_.load(std::memory_order_relaxed); }

  void Close() override {
    if (connection_.Loop() == nullptr) return;
    connection_.Lock();
    if (stream_ != nullptr) {
      // Disconnecting drops what the server still holds: the sound stops now.
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
      stream_ = nullptr;
    }
    connection_.Unlock();
    connection_.Disconnect();
  }

 private:
  size_t BytesFor(uint32_t milliseconds) const { return size_t(rate_) * milliseconds / 1000 * frameBytes_; }

  // A stream that is no longer good has ended: closed by us, or its server is gone.
  static void StreamChanged(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) output->lost_.store(true, std::memory_order_relaxed);
    pa_threaded_mainloop_signal(output->connection_.Loop(), 0);
  }

  static void Writable(pa_stream*, size_t bytes, void* self) { static_cast<PulseOutput*>(self)->Write(bytes); }

  static void LatencyUpdated(pa_stream*, void* self) { static_cast<PulseOutput*>(self)->PublishAnchor(); }

  void Write(size_t bytes) {
    while (bytes >= frameBytes_) {
      void* data = nullptr;
      size_t granted = bytes;
      if (pa_stream_begin_write(stream_, &data, &granted) < 0 || data == nullptr) return;
      const size_t frames = std::min(granted, bytes) / frameBytes_;
      if (frames == 0) {
        pa_stream_cancel_write(stream_);
        return;
      }
      fill_(static_cast<uint8_t*>(data), frames, framesWritten_);
      if (pa_stream_write(stream_, data, frames * frameBytes_, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
      framesWritten_ += frames;
      bytes -= frames * frameBytes_;
    }
    AskForTiming();
  }

  // The server's automatic timing updates grow rare as a stream runs; a sink that
  // takes its sound in bursts (a pipe, a Bluetooth link) is followed only by asking
  // often. The answer arrives as a latency update.
  void AskForTiming() {
    const int64_t now = HeardClock::NowNs();
    if (timingAsked_ || now - lastTimingNs_ < kTimingIntervalNs) return;
    pa_operation* asked = pa_stream_update_timing_info(stream_, TimingArrived, this);
    if (asked == nullptr) return;
    pa_operation_unref(asked);
    timingAsked_ = true;
    lastTimingNs_ = now;
  }

  static void TimingArrived(pa_stream*, int, void* self) { static_cast<PulseOutput*>(self)->timingAsked_ = false; }

  // At each report of the server: the frame being heard when the server wrote it (what
  // it had read from the stream, less the sink's latency), at the server's own stamp
  // turned from the wall clock to the steady one, so neither a slow answer nor a late
  // wake of this thread moves it. Each anchor stands on its report alone: libpulse's
  // interpolation smooths over seconds of reports and never goes back, so after a stall
  // of the whole process (job control, a debugger) it ran up to the end of what it had
  // been handed, ahead of what was heard, for seconds. A report that waited out such a
  // stall unread is let go; the next, asked for at the next write, counts. While the
  // stream waits for sound (starting, or run dry until it has refilled) the anchor holds
  // at what the sink has not yet played out. It bounds the clock by what had been
  // written when it was taken, so a reader never sees a frame whose row is not yet
  // published.
  void PublishAnchor() {
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    if (timing == nullptr || timing->read_index_corrupt) return;
    const int64_t now = HeardClock::NowNs();
    timeval wall{};
    pa_gettimeofday(&wall);
    const int64_t ageNs =
        std::max<int64_t>(0, int64_t(pa_timeval_load(&wall)) - int64_t(pa_timeval_load(&timing->timestamp))) * 1000;
    if (ageNs > kStaleReportNs) return;
    const bool playing = timing->playing != 0;
    uint64_t unplayedUs = timing->sink_usec;
    if (!playing) {  // the sink plays out what it holds, then nothing
      const uint64_t since = UsecFor(timing->since_underrun);
      unplayedUs = unplayedUs > since ? unplayedUs - since : 0;
    }
    const int64_t frame =
        std::max<int64_t>(0, timing->read_index) / int64_t(frameBytes_) - int64_t(unplayedUs * rate_ / 1000000u);
    clock_->Publish(HeardAnchor{now - ageNs, frame, framesWritten_, playing});
  }

  uint64_t UsecFor(int64_t bytes) const {
    return uint64_t(std::max<int64_t>(0, bytes)) / frameBytes_ * 1000000u / rate_;
  }

  Connection connection_;
  pa_stream* stream_ = nullptr;
  FillFunction fill_ = nullptr;
  HeardClock* clock_ = nullptr;
  uint32_t rate_ = 44100;
  size_t frameBytes_ = 4;
  uint64_t framesWritten_ = 0;  // the output thread's own, as are the two below
  bool timingAsked_ = false;
  int64_t lastTimingNs_ = 0;
  std::atomic<bool> lost_{false};
};

}  // namespace

bool ServerOutputWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0 ||
         std::strcmp(driver, "pulse") == 0;
}

bool ServerOutputAvailable() {
  Connection connection;
  return connection.Connect();
}

std::string SilentServerLine() {
  if (silentServer.empty()) return {};
  char line[600];
  std::snprintf(line, sizeof line,
                "emberfog: gave up on the sound server %s: it took the connection but did not "
                "answer in %.1f s",
                silentServer.c_str(), double(kAnswerPatienceUs) / 1e6);
  return line;
}

std::unique_ptr<AudioOutput> MakeServerOutput() { return std::make_unique<PulseOutput>(); }
