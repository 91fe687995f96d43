// The whole intro through emberfog-capture: how many times faster than real time it is
// recorded, with frames and music going nowhere, and encoded as an MP4 at 1280x960.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The fixed executable path and options are put in front of the arguments, so argv[0] is the
// program that is spawned. The result is true only if the spawn succeeded, waitpid reaped that
// child, and the child exited normally with status 0.
bool RunCapture(std::vector<std::string> args) {
  args.insert(args.begin(), {EMBERFOG_CAPTURE, "--quiet", "--force", "--data", EMBERFOG_RUN_DIR});
  std::vector<char*> argv;
  // These char pointers stay valid because args is not changed again before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  // posix_spawn needs argv to end with a null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes to /dev/null.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // Because of short-circuit evaluation, waitpid is never called when the spawn failed.
  return spawned && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The intro's length in seconds, from the frames a capture recorded.
double IntroSeconds(const fs::path& hashes) {
  std::ifstream lines(hashes);
  std::string line;
  double frames = 0;
  while (std::getline(lines, line)) frames += line.rfind("audio", 0) == 0 ? 0 : 1;
  // The rate is 70 frames a second, and lines starting with "audio" are not counted: 7,000 frame
  // lines give 100 seconds.
  return frames / 70.0;
}

void Record(benchmark::State& state, const std::vector<std::string>& outputs) {
  // The process id keeps the hash file name apart from other runs.
  const fs::path hashes = fs::temp_directory_path() / ("emberfog-bench-" + std::to_string(::getpid()));
  double seconds = 0;
  for (auto _ : state) {
    std::vector<std::string> args = outputs;
    args.insert(args.end(), {"--hashes", hashes.string()});
    if (!RunCapture(args)) state.SkipWithError("emberfog-capture failed");
    seconds += IntroSeconds(hashes);
  }
  fs::remove(hashes);
  // kIsRate divides the summed intro seconds by the measured time: three 100-second intros
  // recorded in 30 seconds give 10.
  state.counters["real_time_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

// The audio goes to /dev/null and no video is written, so no encoding is measured.
void WholeIntroNoEncoding(benchmark::State& state) { Record(state, {"--wav", "/dev/null"}); }

void WholeIntroMp4(benchmark::State& state) {
  const fs::path video = fs::temp_directory_path() / ("emberfog-bench-" + std::to_string(::getpid()) + ".mp4");
  Record(state, {"--video", video.string()});
  fs::remove(video);
}

}  // namespace

BENCHMARK(WholeIntroNoEncoding)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(WholeIntroMp4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
