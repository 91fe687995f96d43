// An MP4 from the captured frames and music, made by ffmpeg. ffmpeg is started with
// an argument list, never through a shell. The frames stream to it as they come; the
// music is laid under them at the end, once all of it has been rendered.
#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

class VideoEncoder {
 public:
  // 320 x 200 frames at 70 a second become `width` x `height` (4:3) at `fps`.
  VideoEncoder(std::string path, uint32_t width, uint32_t height, uint32_t fps);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  bool Start(std::string& error);
  bool AddFrame(const uint8_t* rgb);
  // Ends the picture stream and lays `wavPath` under it (none when empty).
  bool Finish(const std::string& wavPath, std::string& error);

 private:
  std::string path_;
  std::string picturePath_;
  uint32_t width_, height_, fps_;
  pid_t encoder_ = -1;
  int pipe_ = -1;
};
