/*
 * Makes the video with ffmpeg in two passes. Start prepares the private folder, the log and the
 * pipe, and launches the encoding pass, which AddFrame feeds. Finish ends that pass, runs the
 * joining pass in the same FfmpegProcess, and places the result. Every ffmpeg failure goes through
 * Failed.
 */
#include "tools/capture/video_encoder.h"

#include "tools/capture/ffmpeg_commands.h"
#include "tools/capture/ffmpeg_process.h"
#include "tools/capture/output_paths.h"
#include "tools/capture/temporaries.h"

VideoEncoder::VideoEncoder(std::string path, uint32_t width, uint32_t height, uint32_t fps, bool painted,
                           double maxSeconds, bool overwrite)
    : path_(std::move(path)),
      width_(width),
      height_(height),
      fps_(fps),
      painted_(painted),
      maxSeconds_(maxSeconds),
      overwrite_(overwrite),
      ffmpeg_(std::make_unique<FfmpegProcess>()) {}

VideoEncoder::~VideoEncoder() = default;

std::string VideoEncoder::TemporaryMusicPath() const { return folder_.music; }

bool VideoEncoder::Start(std::string& error) {
  const std::string beside = TemporariesFolderFor(path_);
  if (!MakeVideoFolder(beside, path_, folder_, error)) return false;
  std::string reason;
  if (!ffmpeg_->MakeLog(beside, logPath_, reason)) {
    error = "cannot make a log file for ffmpeg in " + beside + ": " + reason;
    return false;
  }
  // The pipe must exist before Start: Start gives ffmpeg the pipe's reading end as its input, or
  // /dev/null when there is none.
  if (!ffmpeg_->MakePipe(reason)) {
    error = "cannot make a pipe to ffmpeg: " + reason;
    return false;
  }
  if (!ffmpeg_->Start(EncodingCommand(folder_.pictures, width_, height_, fps_, painted_), reason)) {
    error = "cannot start ffmpeg: " + reason;
    return false;
  }
  return true;
}

bool VideoEncoder::AddFrame(const uint8_t* rgb, std::string& error) {
  std::string how;
  // Painted frames are width × height × 3 bytes, e.g. 640 × 480 gives 921,600. The size_t cast
  // comes before the multiplication, so it is done in size_t and not uint32_t.
  return ffmpeg_->Write(rgb, painted_ ? size_t(width_) * height_ * 3 : kRgbFrameBytes, how) || Failed(how, error);
}

bool VideoEncoder::Finish(const std::string& wavPath, std::string& error) {
  // ffmpeg sees the end of its input only once our end is closed; until then the wait could only
  // run out of time.
  ffmpeg_->ClosePipe();
  std::string how;
  if (!ffmpeg_->Wait(maxSeconds_, how)) return Failed(how + " while encoding the frames", error);
  // The first Start closed the pipe's reading end, so this pass reads its input from /dev/null.
  if (!ffmpeg_->Start(JoiningCommand(folder_.pictures, wavPath, folder_.joined), how)) {
    return Failed("could not be started again: " + how, error);
  }
  if (!ffmpeg_->Wait(maxSeconds_, how)) return Failed(how + " while joining the pictures and the music", error);
  std::string reason;
  // A zero exit code alone does not prove that the joined file was written.
  if (KindOf(folder_.joined, true, reason) != PathKind::kFile) return Failed("ended well but made no video", error);
  return PlaceVideo(folder_.joined, path_, overwrite_, error);
}

bool VideoEncoder::Failed(const std::string& what, std::string& error) {
  // ffmpeg stopped by Ctrl+C has not failed: the run ends here instead.
  temporaries::EndHereIfInterrupted();
  // Taken off the removal list, the log outlives the run for the message to point at.
  temporaries::KeepFile(logPath_);
  error = "ffmpeg " + what + "; its messages are in " + logPath_;
  return false;
}
