// Records a PulseAudio source (a sink's monitor) to a raw file, 44,100 Hz s16 stereo,
// and stamps what it reads on the steady clock: after each read, one line of
// "<frames read so far> <steady ns> <stream latency us>" in the stamps file. The
// latency is the source's own plus what waits unread, so the next frame to read was
// heard at the stamp less it. Stops on SIGTERM or SIGINT.
//   sync-recorder SOURCE RAW_FILE STAMPS_FILE
#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SOURCE RAW_FILE STAMPS_FILE\n", argv[0]);
    return 2;
  }
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  constexpr unsigned kRate = 44100;
  constexpr size_t kFrameBytes = 4;
  constexpr size_t kReadFrames = 441;  // 10 ms a read
  const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
  pa_buffer_attr attributes{};
  attributes.maxlength = uint32_t(-1);
  attributes.fragsize = uint32_t(kReadFrames * kFrameBytes);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "sync-recorder", PA_STREAM_RECORD, argv[1], "heard",
                                    &spec, nullptr, &attributes, &error);
  if (stream == nullptr) {
    std::fprintf(stderr, "sync-recorder: %s\n", pa_strerror(error));
    return 1;
  }
  std::FILE* raw = std::fopen(argv[2], "wb");
  std::FILE* stamps = std::fopen(argv[3], "w");
  if (raw == nullptr || stamps == nullptr) {
    std::fprintf(stderr, "sync-recorder: cannot write the output files\n");
    return 1;
  }
  std::printf("recording\n");
  std::fflush(stdout);
  std::vector<char> buffer(kReadFrames * kFrameBytes);
  unsigned long long framesRead = 0;
  while (!stopRequested) {
    if (pa_simple_read(stream, buffer.data(), buffer.size(), &error) < 0) break;
    framesRead += kReadFrames;
    const long long now = NowNs();
    const pa_usec_t latency = pa_simple_get_latency(stream, &error);
    std::fwrite(buffer.data(), 1, buffer.size(), raw);
    std::fprintf(stamps, "%llu %lld %llu\n", framesRead, now, static_cast<unsigned long long>(latency));
  }
  pa_simple_free(stream);
  std::fclose(raw);
  std::fclose(stamps);
  return 0;
}
