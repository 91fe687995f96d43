// Records a PulseAudio source (a sink's monitor) to a raw file, 44,100 Hz s16 stereo,
// and stamps what it reads on the steady clock: after each read, one line of
// "<frames read so far> <steady ns> <stream latency us>" in the stamps file. The
// latency is the source's own plus what waits unread, so the next frame to read was
// heard at the stamp less it. Stops on SIGTERM or SIGINT.
//   sync-recorder SOURCE RAW_FILE STAMPS_FILE
#include <pulse/pulseaudio.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;
constexpr size_t kFrameBytes = 4;

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Recording {
  std::FILE* raw;
  std::FILE* stamps;
  unsigned long long bytesRead = 0;
  bool failed = false;
};

// Takes everything readable, then stamps: the read index is now exactly what was taken.
void Readable(pa_stream* stream, size_t, void* data) {
  auto* recording = static_cast<Recording*>(data);
  while (pa_stream_readable_size(stream) > 0) {
    const void* bytes = nullptr;
    size_t length = 0;
    if (pa_stream_peek(stream, &bytes, &length) < 0 || length == 0) break;
    if (bytes != nullptr) {
      std::fwrite(bytes, 1, length, recording->raw);
    } else {  // a hole: silence
      const std::vector<char> silence(length, 0);
      std::fwrite(silence.data(), 1, length, recording->raw);
    }
    recording->bytesRead += length;
    pa_stream_drop(stream);
  }
  pa_usec_t latency = 0;
  int negative = 0;
  if (pa_stream_get_latency(stream, &latency, &negative) < 0) return;  // no timing yet
  const long long now = NowNs();
  std::fprintf(recording->stamps, "%llu %lld %lld\n", recording->bytesRead / kFrameBytes, now,
               negative ? -static_cast<long long>(latency) : static_cast<long long>(latency));
}

void StreamChanged(pa_stream* stream, void* data) {
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) static_cast<Recording*>(data)->failed = true;
}

// Runs the loop until `done` holds or the recording fails; false on failure.
template <typename Done>
bool RunUntil(pa_mainloop* loop, const Recording& recording, Done done) {
  while (!done() && !recording.failed && !stopRequested) {
    if (pa_mainloop_iterate(loop, 1, nullptr) < 0) return false;
  }
  return !recording.failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SOURCE RAW_FILE STAMPS_FILE\n", argv[0]);
    return 2;
  }
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  Recording recording{std::fopen(argv[2], "wb"), std::fopen(argv[3], "w")};
  if (recording.raw == nullptr || recording.stamps == nullptr) {
    std::fprintf(stderr, "sync-recorder: cannot write the output files\n");
    return 1;
  }
  pa_mainloop* loop = pa_mainloop_new();
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "sync-recorder");
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      !RunUntil(loop, recording, [&] { return pa_context_get_state(context) == PA_CONTEXT_READY; })) {
    std::fprintf(stderr, "sync-recorder: no sound server\n");
    return 1;
  }
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
  pa_stream* stream = pa_stream_new(context, "heard", &spec, nullptr);
  pa_stream_set_read_callback(stream, Readable, &recording);
  pa_stream_set_state_callback(stream, StreamChanged, &recording);
  pa_buffer_attr attributes{};
  attributes.maxlength = uint32_t(-1);
  attributes.fragsize = uint32_t(kRate / 200 * kFrameBytes);  // 5 ms
  const auto flags =
      pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
  if (pa_stream_connect_record(stream, argv[1], &attributes, flags) < 0) {
    std::fprintf(stderr, "sync-recorder: cannot record %s\n", argv[1]);
    return 1;
  }
  RunUntil(loop, recording, [] { return false; });
  const bool failed = recording.failed;
  pa_stream_disconnect(stream);
  pa_stream_unref(stream);
  pa_context_disconnect(context);
  pa_context_unref(context);
  pa_mainloop_free(loop);
  std::fclose(recording.raw);
  std::fclose(recording.stamps);
  if (failed) std::fprintf(stderr, "sync-recorder: the recording failed\n");
  return failed ? 1 : 0;
}
