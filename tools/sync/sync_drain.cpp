// A sound card of our own behind PulseAudio's pipe sink: it plays the FIFO that
// module-pipe-sink writes into at exactly 44,100 frames a second of the steady clock,
// a little every millisecond, as a device's DMA does. The pipe is shrunk to 32 KiB, so the sink
// really holds about 186 ms and reports it, as Bluetooth headphones do. What the card
// plays is recorded in sync-recorder's format: the raw sound, and after each period a
// line "<frames played so far> <steady ns> 0", the next frame being heard at the
// stamp. When the sink has not written what is due, the card plays silence, as a real
// one does at an underrun. Its clock starts with the first sound in the pipe. Stops
// on SIGTERM or SIGINT, saying on standard error how late it ever woke.
//   sync-drain FIFO RAW_FILE STAMPS_FILE
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int64_t kRate = 44100;
constexpr int64_t kFrameBytes = 4;
constexpr int kPipeBytes = 32768;
constexpr int64_t kPeriodNs = 1000000;
// Each period takes the frames due by half a period ahead: what stays in the pipe, which
// the sink reports as its latency, is then what is still to be heard, give or take half
// a period, not a whole period more.
constexpr int64_t kReadAheadNs = kPeriodNs / 2;
constexpr int64_t kNsPerSecond = 1000000000;

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

void SleepUntil(int64_t ns) {
  const timespec at{time_t(ns / kNsPerSecond), long(ns % kNsPerSecond)};
  ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);  // a signal may end it early
}

int64_t FramesWaiting(int fd) {
  int bytes = 0;
  if (::ioctl(fd, FIONREAD, &bytes) < 0) return 0;
  return bytes / kFrameBytes;
}

// Reads exactly `frames` frames, which the pipe holds.
bool ReadFrames(int fd, int64_t frames, std::vector<char>* into) {
  into->resize(size_t(frames * kFrameBytes));
  size_t done = 0;
  while (done < into->size()) {
    const ssize_t got = ::read(fd, into->data() + done, into->size() - done);
    if (got > 0)
      done += size_t(got);
    else if (got < 0 && errno == EINTR)
      continue;
    else
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FIFO RAW_FILE STAMPS_FILE\n", argv[0]);
    return 2;
  }
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  const int fifo = ::open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  std::FILE* raw = std::fopen(argv[2], "wbe");
  std::FILE* stamps = std::fopen(argv[3], "we");
  if (fifo < 0 || raw == nullptr || stamps == nullptr) {
    std::fprintf(stderr, "sync-drain: cannot open the pipe or the output files\n");
    return 1;
  }
  if (::fcntl(fifo, F_SETPIPE_SZ, kPipeBytes) < 0) {
    std::fprintf(stderr, "sync-drain: cannot shrink the pipe to %d bytes\n", kPipeBytes);
    return 1;
  }

  std::vector<char> sound;
  int64_t startNs = -1;  // the card's first frame
  int64_t played = 0;
  int64_t latestWakeNs = 0;
  int64_t wake = NowNs();
  while (!stopRequested) {
    wake += kPeriodNs;
    SleepUntil(wake);
    const int64_t now = NowNs();
    latestWakeNs = std::max(latestWakeNs, now - wake);
    if (startNs < 0) {
      if (FramesWaiting(fifo) == 0) continue;
      startNs = now;
    }
    const int64_t due = (now + kReadAheadNs - startNs) * kRate / kNsPerSecond - played;
    const int64_t taken = std::min(due, FramesWaiting(fifo));
    if (taken > 0) {
      if (!ReadFrames(fifo, taken, &sound)) break;
      std::fwrite(sound.data(), 1, sound.size(), raw);
    }
    if (taken < due) {  // the sink fell behind: silence
      sound.assign(size_t((due - taken) * kFrameBytes), 0);
      std::fwrite(sound.data(), 1, sound.size(), raw);
    }
    played += due;
    std::fprintf(stamps, "%lld %lld 0\n", static_cast<long long>(played),
                 static_cast<long long>(startNs + played * kNsPerSecond / kRate));
  }
  std::fclose(raw);
  std::fclose(stamps);
  std::fprintf(stderr, "sync-drain: woke at most %.1f ms late\n", double(latestWakeNs) / 1e6);
  return 0;
}
