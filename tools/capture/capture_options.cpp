#include "tools/capture/capture_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/offline/offline.h"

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
  --size WxH             the video's size, 4:3 with even sides from 320x240 to
                         7680x5760 (default 1280x960)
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
  --max-time SECONDS     end with an error once the intro has run this long without
                         ending (default 600; the whole intro takes 88)
  --force                overwrite files that exist (without it, none is ever
                         overwritten)
  --quiet                no progress bar
  --help                 this text

Exit codes: 0 done; 1 an output could not be written, ffmpeg failed, a frame or an
output was never reached, or --max-time was reached; 2 a bad command line; the
intro's own code when the intro failed (a missing or broken data file).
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
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value >= 0;
}

// A video or picture size: 4:3, from 320x240 to 7680x5760. Each side is checked
// before any product is formed, so no value can wrap.
bool ParseSize(const std::string& text, uint32_t& width, uint32_t& height) {
  constexpr uint32_t kMinWidth = 320, kMaxWidth = 7680;
  const size_t x = text.find('x');
  if (x == std::string::npos || !ParseNumber(text.substr(0, x), width) ||
      !ParseNumber(text.substr(x + 1), height)) {
    return false;
  }
  // H.264 in 4:2:0 needs even sides.
  return width >= kMinWidth && width <= kMaxWidth && width % 2 == 0 && height % 2 == 0 &&
         uint64_t(width) * 3 == uint64_t(height) * 4;
}

bool TakesValue(const std::string& name) {
  static constexpr const char* kValueOptions[] = {
      "--data",  "--keys",   "--video", "--fps",        "--size",      "--png-dir",
      "--wav",   "--frame",  "--hashes", "--log",       "--stop-frame", "--stop-time",
      "--stop-position", "--escape-frame", "--png-size", "--max-time"};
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
    bool ok = !value.empty();
    if (name == "--data") {
      options.dataFolder = value;
    } else if (name == "--keys") {
      options.dialogKeys = value;
    } else if (name == "--video") {
      options.videoPath = value;
    } else if (name == "--fps") {
      ok = ParseNumber(value, options.videoFps) && (options.videoFps == 70 || options.videoFps == 60);
    } else if (name == "--size") {
      ok = ParseSize(value, options.videoWidth, options.videoHeight);
    } else if (name == "--png-dir") {
      options.pngFolder = value;
    } else if (name == "--png-size") {
      ok = ParseSize(value, options.pngWidth, options.pngHeight);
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
    } else if (name == "--max-time") {
      ok = ParseSeconds(value, options.maxSeconds) && options.maxSeconds > 0;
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
  const uint64_t last = LastPossibleFrame(options);
  for (const FrameRequest& request : options.frames) {
    if (request.frame > last) {
      error = "--frame " + std::to_string(request.frame) + " comes after the run's last frame, " +
              std::to_string(last);
      return false;
    }
  }
  return true;
}

uint64_t FrameAtSeconds(double seconds) {
  const double frame = std::ceil(seconds * offline::kRetracesPerSecond);
  return frame >= 0x1p63 ? UINT64_MAX : uint64_t(frame);
}

uint64_t LastPossibleFrame(const CaptureOptions& options) {
  uint64_t last = FrameAtSeconds(options.maxSeconds);
  if (options.stopFrame) last = std::min(last, *options.stopFrame);
  if (options.stopSeconds) last = std::min(last, FrameAtSeconds(*options.stopSeconds));
  return last;
}
