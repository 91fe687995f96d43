#include "tools/capture/video_encoder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/capture/ffmpeg_commands.h"
#include "tools/capture/output_file.h"
#include "tools/capture/output_names.h"
#include "tools/capture/temporaries.h"
#include "tools/capture/temporary_processes.h"

extern char** environ;

namespace {

// Where the temporaries go: beside the video, on the same disk. A device or a pipe
// named with --force has no folder for them; then the system's temporary folder.
std::string TemporariesFolderFor(const std::string& video) {
  struct stat status;
  if (::stat(video.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return FolderOf(video);
  const char* system = std::getenv("TMPDIR");
  return system != nullptr && *system == '/' ? system : "/tmp";
}

// Starts ffmpeg with `args`: its input from `inputFd` (or /dev/null when -1), its output
// and errors into the log. It has a process group of its own, so Ctrl+C reaches only
// the capture, which stops it; and every signal at its default action.
pid_t StartFfmpeg(const std::vector<std::string>& args, int inputFd, int logFd, int& error) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (inputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, logFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, logFd, STDERR_FILENO);
  // Ours are close-on-exec; whatever the capture was handed by its own parent is not
  // ffmpeg's either.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  temporaries::DefaultSignalsForChild(defaults);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  {
    temporaries::HeldSignals held;
    error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    if (error == 0) temporaries::AddProcess(pid);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Waits for ffmpeg to end. True when it ended with code 0; else `how` says how it ended.
bool WaitForFfmpeg(pid_t pid, std::string& how) {
  siginfo_t info{};
  // Seen ended but not yet reaped: until it is forgotten, the handler may still stop it.
  while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) {
      how = std::string("could not be waited for: ") + std::strerror(errno);
      return false;
    }
  }
  temporaries::ForgetProcess(pid);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (info.si_code == CLD_EXITED && info.si_status == 0) return true;
  how = info.si_code == CLD_EXITED ? "ended with code " + std::to_string(info.si_status)
                                   : std::string("was ended by ") + ::strsignal(info.si_status);
  return false;
}

}  // namespace

bool CopyWholeFile(const std::string& from, OutputFile& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::vector<uint8_t> piece(1 << 20);
  ssize_t n = 0;
  while ((n = ::read(in, piece.data(), piece.size())) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || !to.Write(piece.data(), size_t(n))) break;
  }
  ::close(in);
  return n == 0;
}

// A new link, or with `overwrite` a rename over a regular file.
bool MoveIntoPlace(const std::string& from, const std::string& to, bool overwrite) {
  struct stat existing{};
  if (::lstat(to.c_str(), &existing) == 0) {
    return overwrite && S_ISREG(existing.st_mode) && ::rename(from.c_str(), to.c_str()) == 0;
  }
  return ::link(from.c_str(), to.c_str()) == 0;
}

struct VideoEncoder::Handles {
  pid_t encoder = -1;
  int pipe = -1, log = -1;

  ~Handles() {
    if (pipe >= 0) ::close(pipe);
    if (log >= 0) ::close(log);
  }
};

VideoEncoder::VideoEncoder(std::string path, uint32_t width, uint32_t height, uint32_t fps,
                           bool painted, bool overwrite)
    : path_(std::move(path)), width_(width), height_(height), fps_(fps), painted_(painted), overwrite_(overwrite),
      handles_(std::make_unique<Handles>()) {}

VideoEncoder::~VideoEncoder() = default;

std::string VideoEncoder::TemporaryMusicPath() const { return folder_.music; }

bool VideoEncoder::Start(std::string& error) {
  const std::string beside = TemporariesFolderFor(path_);
  if (!MakeVideoFolder(beside, path_, "/", folder_, error)) return false;
  std::string logName = beside + "/" + kLogPrefix + "XXXXXX.log";
  {
    temporaries::HeldSignals held;
    handles_->log = ::mkostemps(logName.data(), 4, O_APPEND | O_CLOEXEC);
    if (handles_->log >= 0) {
      logPath_ = logName;
      temporaries::AddFile(logPath_);
    }
  }
  if (handles_->log < 0) {
    error = "cannot make a log file for ffmpeg in " + beside + ": " + std::strerror(errno);
    return false;
  }

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
    return false;
  }
  int spawnError = 0;
  handles_->encoder = StartFfmpeg(EncodingCommand(folder_.pictures, width_, height_, fps_, painted_),
                                  fds[0], handles_->log, spawnError);
  ::close(fds[0]);
  handles_->pipe = fds[1];
  if (handles_->encoder < 0) {
    error = std::string("cannot start ffmpeg: ") + std::strerror(spawnError) +
            (spawnError == ENOENT ? " (is it installed?)" : "");
    return false;
  }
  return true;
}

bool VideoEncoder::AddFrame(const uint8_t* rgb, std::string& error) {
  size_t left = painted_ ? size_t(width_) * height_ * 3 : kRgbFrameBytes;
  while (left > 0) {
    const ssize_t n = ::write(handles_->pipe, rgb, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = Failed("stopped taking frames");
      return false;
    }
    rgb += n;
    left -= size_t(n);
  }
  return true;
}

bool VideoEncoder::Finish(const std::string& wavPath, std::string& error) {
  ::close(handles_->pipe);
  handles_->pipe = -1;
  std::string how;
  const bool encoded = WaitForFfmpeg(handles_->encoder, how);
  handles_->encoder = -1;
  if (!encoded) {
    error = Failed(how + " while encoding the frames");
    return false;
  }
  const std::vector<std::string> mux = JoiningCommand(folder_.pictures, wavPath, folder_.joined);
  int spawnError = 0;
  const pid_t muxer = StartFfmpeg(mux, -1, handles_->log, spawnError);
  if (muxer < 0) {
    error = Failed(std::string("could not be started again: ") + std::strerror(spawnError));
    return false;
  }
  if (!WaitForFfmpeg(muxer, how)) {
    error = Failed(how + " while joining the pictures and the music");
    return false;
  }
  return PlaceVideo(folder_.joined, path_, overwrite_, error);
}

std::string VideoEncoder::Failed(const std::string& what) {
  temporaries::KeepFile(logPath_);
  return "ffmpeg " + what + "; its messages are in " + logPath_;
}
