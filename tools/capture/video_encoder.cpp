#include "tools/capture/video_encoder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

extern char** environ;

namespace {

// Starts `argv` with its standard input at `inputFd` (or unchanged when -1).
pid_t Spawn(const std::vector<std::string>& args, int inputFd) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (inputFd >= 0) posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

VideoEncoder::VideoEncoder(std::string path, uint32_t width, uint32_t height, uint32_t fps)
    : path_(std::move(path)), picturePath_(path_ + ".pictures.mkv"), width_(width),
      height_(height), fps_(fps) {}

VideoEncoder::~VideoEncoder() {
  if (pipe_ >= 0) ::close(pipe_);
  if (encoder_ > 0) Wait(encoder_);
  std::remove(picturePath_.c_str());
}

bool VideoEncoder::Start(std::string& error) {
  // Sharp pixels at 4:3: each pixel becomes a whole block first (no row doubled where
  // its neighbour is not), then the blocks are scaled smoothly to the final size.
  const uint32_t blockWidth = (width_ + 319) / 320;
  const uint32_t blockHeight = (height_ + 199) / 200;
  // Scaling in planar YUV costs a good deal less than in packed RGB.
  std::string filter = "format=yuv444p,scale=" + std::to_string(320 * blockWidth) + ":" +
                       std::to_string(200 * blockHeight) + ":flags=neighbor,scale=" +
                       std::to_string(width_) + ":" + std::to_string(height_) +
                       ":flags=area,format=yuv420p,setsar=1";
  if (fps_ != 70) filter += ",fps=" + std::to_string(fps_);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = "cannot make a pipe to ffmpeg";
    return false;
  }
  encoder_ = Spawn({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "rawvideo",
                    "-pix_fmt", "rgb24", "-video_size", "320x200", "-framerate", "70", "-i",
                    "pipe:0", "-vf", filter, "-c:v", "libx264", "-preset", "superfast", "-crf",
                    "18", picturePath_},
                   fds[0]);
  ::close(fds[0]);
  pipe_ = fds[1];
  if (encoder_ <= 0) {
    error = "cannot start ffmpeg (is it installed?)";
    return false;
  }
  return true;
}

bool VideoEncoder::AddFrame(const uint8_t* rgb) {
  size_t left = 320 * 200 * 3;
  while (left > 0) {
    const ssize_t n = ::write(pipe_, rgb, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    rgb += n;
    left -= size_t(n);
  }
  return true;
}

bool VideoEncoder::Finish(const std::string& wavPath, std::string& error) {
  ::close(pipe_);
  pipe_ = -1;
  const bool encoded = Wait(encoder_);
  encoder_ = -1;
  if (!encoded) {
    error = "ffmpeg failed to encode the frames";
    return false;
  }
  std::vector<std::string> mux = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                                  "-i", picturePath_};
  if (!wavPath.empty()) mux.insert(mux.end(), {"-i", wavPath, "-c:a", "aac", "-b:a", "192k"});
  mux.insert(mux.end(), {"-c:v", "copy", "-movflags", "+faststart", path_});
  const pid_t muxer = Spawn(mux, -1);
  if (muxer <= 0 || !Wait(muxer)) {
    error = "ffmpeg failed to write " + path_;
    return false;
  }
  return true;
}
