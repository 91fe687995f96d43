// ffmpeg on a POSIX system: found on PATH by posix_spawnp, in a process group of its
// own, so that Ctrl+C reaches only the capture, which stops it; every signal at its
// default action; nothing inherited but its three standard streams.
#include "tools/capture/ffmpeg_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "tools/capture/ffmpeg_commands.h"
#include "tools/capture/output_paths.h"
#include "tools/capture/posix/temporary_processes.h"
#include "tools/capture/temporaries.h"

extern char** environ;

struct FfmpegProcess::Handles {
  pid_t running = -1;
  // The pipe's two ends: ffmpeg's, closed once it is started, and ours.
  int input = -1, pipe = -1, log = -1;

  ~Handles() {
    for (int fd : {input, pipe, log}) {
      if (fd >= 0) ::close(fd);
    }
  }
};

FfmpegProcess::FfmpegProcess() : handles_(std::make_unique<Handles>()) {}

FfmpegProcess::~FfmpegProcess() = default;

bool FfmpegProcess::MakeLog(const std::string& folder, std::string& logPath, std::string& error) {
  std::string name = folder + "/" + kLogPrefix + "XXXXXX.log";
  temporaries::HeldSignals held;
  handles_->log = ::mkostemps(name.data(), 4, O_APPEND | O_CLOEXEC);
  if (handles_->log < 0) {
    error = std::strerror(errno);
    return false;
  }
  logPath = name;
  temporaries::AddFile(logPath);
  return true;
}

bool FfmpegProcess::MakePipe(std::string& error) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  handles_->input = fds[0];
  handles_->pipe = fds[1];
  // Ours never blocks: a write waits in poll, for a time of its own choosing.
  ::fcntl(handles_->pipe, F_SETFL, ::fcntl(handles_->pipe, F_GETFL) | O_NONBLOCK);
  return true;
}

bool FfmpegProcess::Start(const std::vector<std::string>& command, std::string& error) {
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (handles_->input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, handles_->input, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, handles_->log, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, handles_->log, STDERR_FILENO);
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
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  int failure = 0;
  {
    temporaries::HeldSignals held;
    failure = posix_spawnp(&handles_->running, argv[0], &actions, &attributes, argv.data(), environ);
    if (failure == 0) temporaries::AddProcess(handles_->running);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (handles_->input >= 0) {
    ::close(handles_->input);
    handles_->input = -1;
  }
  if (failure != 0) {
    handles_->running = -1;
    error = std::string(std::strerror(failure)) + (failure == ENOENT ? " (is it installed?)" : "");
    return false;
  }
  return true;
}

long FfmpegProcess::WriteSome(const uint8_t* bytes, size_t count, int milliseconds) {
  pollfd room{handles_->pipe, POLLOUT, 0};
  const int ready = ::poll(&room, 1, milliseconds);
  if (ready <= 0) return 0;  // no room yet, or a signal came
  const ssize_t n = ::write(handles_->pipe, bytes, count);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  return n > 0 ? long(n) : -1;
}

void FfmpegProcess::ClosePipe() {
  if (handles_->pipe >= 0) ::close(handles_->pipe);
  handles_->pipe = -1;
}

bool FfmpegProcess::EndedWithin(int milliseconds, std::string& how) {
  const pid_t pid = handles_->running;
  siginfo_t info{};
  // Seen ended but not yet reaped: until it is forgotten, the handler may still stop it.
  // Looked at every 10 ms: a child's end has no descriptor to wait on.
  for (int waited = 0;; waited += 10) {
    info.si_pid = 0;
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT | WNOHANG) != 0) {
      if (errno == EINTR) continue;
      how = std::string("could not be waited for: ") + std::strerror(errno);
      break;
    }
    if (info.si_pid == pid) {
      how.clear();
      if (info.si_code != CLD_EXITED || info.si_status != 0) {
        how = info.si_code == CLD_EXITED ? "ended with code " + std::to_string(info.si_status)
                                         : std::string("was ended by ") + ::strsignal(info.si_status);
      }
      break;
    }
    if (waited >= milliseconds) return false;
    ::usleep(10000);
  }
  handles_->running = -1;
  temporaries::ForgetProcess(pid);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return true;
}

void FfmpegProcess::Stop() {
  const pid_t pid = handles_->running;
  if (pid < 0) return;
  handles_->running = -1;
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  temporaries::ForgetProcess(pid);
}

std::string TemporariesFolderFor(const std::string& video) {
  struct stat status;
  if (::stat(video.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return FolderOf(video);
  const char* system = std::getenv("TMPDIR");
  return system != nullptr && *system == '/' ? system : "/tmp";
}
