#include "tools/capture/capture_options.h"

#include <charconv>
#include <cstdlib>

const char* const kCaptureUsage = R"(usage: emberfog-capture [options]
Runs the whole intro on a virtual clock and records every frame (70 a second) and
the music exactly as heard. Frame N is the image shown from retrace N to retrace
N + 1; frame 0 is the first of the graphics.

  --data DIR             folder holding emberfog.dat and emberfog.s3m (default:
                         the first of the current folder, the tool's folder,
                         <prefix>/share/emberfog and $XDG_DATA_DIRS/emberfog
                         that holds emberfog.dat)
  --keys KEYS            answers to the sound dialog, one character each
                         (default 45nyy: Sound Blaster, 44,100 Hz, no surround,
                         16-bit, default port; the dialog asks only what the card needs)
  --video FILE           encode an MP4 with ffmpeg (H.264 and AAC)
  --fps 70|60            the video's frame rate (default 70; 60 resamples)
  --size WxH             the video's size, 4:3 (default 1280x960)
  --png-dir DIR          every frame as DIR/frame-NNNNNN.png
  --png-size WxH         the PNGs' size, 4:3 from 320x240 to 7680x5760, scaled
                         as the video is (default 320x200, unscaled)
  --wav FILE             the music as a WAV file
  --frame N=FILE         frame N as a PNG (may be repeated)
  --hashes FILE          a line per frame: N, the music's position:row at its
                         start, hashes of the screen and of the colour table;
                         then the audio's hash
  --log FILE             the text the intro wrote on its console
  --stop-frame N         stop after frame N
  --stop-time SECONDS    stop once this much of the intro has run
  --stop-position P:R    stop once the music reaches order position P, row R
  --escape-frame N       press Escape as frame N begins
  --force                overwrite files that exist
  --quiet                no progress bar
  --help                 this text
)";

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && at == end;
}

bool ParseSeconds(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && value >= 0;
}

// A picture size of 4:3 with even sides, from 320x240 to 7680x5760.
bool ParsePictureSize(const std::string& text, uint32_t& width, uint32_t& height) {
  const size_t x = text.find('x');
  return x != std::string::npos && ParseNumber(text.substr(0, x), width) &&
         ParseNumber(text.substr(x + 1), height) && width >= 320 && width <= 7680 &&
         uint64_t(width) * 3 == uint64_t(height) * 4 && width % 2 == 0 && height % 2 == 0;
}

bool TakesValue(const std::string& name) {
  static constexpr const char* kValueOptions[] = {
      "--data",  "--keys",   "--video", "--fps",        "--size",      "--png-dir",
      "--wav",   "--frame",  "--hashes", "--log",       "--stop-frame", "--stop-time",
      "--stop-position", "--escape-frame", "--png-size"};
  for (const char* option : kValueOptions) {
    if (name == option) return true;
  }
  return false;
}

}  // namespace

bool ParseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      error.clear();
      return false;
    }
    if (name == "--force") {
      options.force = true;
      continue;
    }
    if (name == "--quiet") {
      options.quiet = true;
      continue;
    }
    if (!TakesValue(name)) {
      error = "unknown option: " + name;
      return false;
    }
    if (i + 1 >= argc) {
      error = "missing value for " + name;
      return false;
    }
    const std::string value = argv[++i];
    bool ok = true;
    if (name == "--data") {
      options.dataFolder = value;
    } else if (name == "--keys") {
      options.dialogKeys = value;
    } else if (name == "--video") {
      options.videoPath = value;
    } else if (name == "--fps") {
      ok = ParseNumber(value, options.videoFps) && (options.videoFps == 70 || options.videoFps == 60);
    } else if (name == "--size") {
      const size_t x = value.find('x');
      ok = x != std::string::npos && ParseNumber(value.substr(0, x), options.videoWidth) &&
           ParseNumber(value.substr(x + 1), options.videoHeight) &&
           options.videoWidth * 3 == options.videoHeight * 4 && options.videoWidth >= 320 &&
           options.videoWidth % 4 == 0;
    } else if (name == "--png-dir") {
      options.pngFolder = value;
    } else if (name == "--png-size") {
      ok = ParsePictureSize(value, options.pngWidth, options.pngHeight);
    } else if (name == "--wav") {
      options.wavPath = value;
    } else if (name == "--frame") {
      const size_t eq = value.find('=');
      FrameRequest request;
      ok = eq != std::string::npos && ParseNumber(value.substr(0, eq), request.frame) &&
           eq + 1 < value.size();
      if (ok) {
        request.path = value.substr(eq + 1);
        options.frames.push_back(request);
      }
    } else if (name == "--hashes") {
      options.hashesPath = value;
    } else if (name == "--log") {
      options.logPath = value;
    } else if (name == "--stop-frame") {
      uint64_t frame = 0;
      ok = ParseNumber(value, frame);
      options.stopFrame = frame;
    } else if (name == "--stop-time") {
      double seconds = 0;
      ok = ParseSeconds(value, seconds);
      options.stopSeconds = seconds;
    } else if (name == "--stop-position") {
      const size_t colon = value.find(':');
      uint16_t position = 0, row = 0;
      ok = colon != std::string::npos && ParseNumber(value.substr(0, colon), position) &&
           ParseNumber(value.substr(colon + 1), row) && row < 64;
      options.stopPosition = std::pair{position, row};
    } else if (name == "--escape-frame") {
      uint64_t frame = 0;
      ok = ParseNumber(value, frame) && frame > 0;
      options.escapeFrame = frame;
    }
    if (!ok) {
      error = "bad value for " + name + ": " + value;
      return false;
    }
  }
  return true;
}
