// --video on Windows: starting ffmpeg.exe is not built yet, so the run is refused
// before a single frame is drawn, with the reason, instead of failing at its end.
#include "tools/capture/video_encoder.h"

VideoEncoder::VideoEncoder(std::string path, uint32_t width, uint32_t height, uint32_t fps,
                           bool overwrite)
    : path_(std::move(path)), width_(width), height_(height), fps_(fps), overwrite_(overwrite) {}

VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Start(std::string& error) {
  error = "--video is not available in the Windows build; write --png-dir and --wav and join them with ffmpeg";
  return false;
}

std::string VideoEncoder::TemporaryMusicPath() const { return std::string(); }

bool VideoEncoder::AddFrame(const uint8_t*, std::string&) { return false; }

bool VideoEncoder::Finish(const std::string&, std::string&) { return false; }
