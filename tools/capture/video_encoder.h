// An MP4 from the captured frames and music, made by ffmpeg. ffmpeg is started with
// an argument list, never through a shell. The frames stream to it as they come; the
// music is laid under them at the end, once all of it has been rendered.
//
// Everything in between lives in a private folder beside the video, and ffmpeg's
// messages go to a log file there too; the video is written under its own name only
// when it is whole. The log is kept, and named, only when ffmpeg fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/capture/video_files.h"

class FfmpegProcess;

class VideoEncoder {
 public:
  // Frames at 70 a second become `width` x `height` (4:3) at `fps`: 320 x 200 frames,
  // or with `painted`, frames drawn at the video's size. Each of ffmpeg's two passes
  // may take `maxSeconds` to end.
  VideoEncoder(std::string path, uint32_t width, uint32_t height, uint32_t fps, bool painted, double maxSeconds,
               bool overwrite);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  bool Start(std::string& error);
  // Where the music can wait when no --wav file is asked for.
  std::string TemporaryMusicPath() const;
  // One frame, RGB, at the size the encoder takes.
  bool AddFrame(const uint8_t* rgb, std::string& error);
  // Ends the picture stream and lays `wavPath` under it (none when empty).
  bool Finish(const std::string& wavPath, std::string& error);

 private:
  // Keeps and names ffmpeg's log in `error`; always false.
  bool Failed(const std::string& what, std::string& error);

  std::string path_, logPath_;
  VideoFolder folder_;
  uint32_t width_, height_, fps_;
  bool painted_;
  double maxSeconds_;
  bool overwrite_;
  std::unique_ptr<FfmpegProcess> ffmpeg_;
};
