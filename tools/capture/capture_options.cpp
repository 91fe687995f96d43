/*
 * Reads the capture tool's command line into CaptureOptions through one option table, which also
 * yields the --help listing, so the parser and the text describe the same options. Each option's
 * handler parses and range-checks its value and writes it straight into the options. Once the
 * whole line is read, every --frame request is checked against the last frame the run can reach,
 * which comes from --max-time and the stops. Seconds become frames by rounding up at the retrace
 * rate.
 */
#include "tools/capture/capture_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/common/data_folders_help.h"
#include "platform/common/option_table.h"
#include "platform/pc.h"

namespace {

// Printed before the option list that CaptureUsage generates; the raw string keeps its line breaks
// as shown.
constexpr const char* kUsageHead = R"(usage: emberfog-capture [options]
Runs the whole intro on a virtual clock and records every frame (70 a second) and
the music exactly as heard. Frame N is the image shown from retrace N to retrace
N + 1; frame 0 is the first of the graphics.

)";
constexpr const char* kUsageTail = R"(
Exit codes: 0 done; 1 an output could not be written, ffmpeg failed, a frame or an
output was never reached, or --max-time was reached; 2 a bad command line; the
intro's own code when the intro failed (a missing or broken data file).
)";

// from_chars takes no leading space or plus sign, and requiring `at == end` refuses trailing text
// such as "12x". A value out of the type's range fails with result_out_of_range instead of
// wrapping, and empty text fails as invalid_argument.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && at == end;
}

// The empty check is needed: for "" strtod leaves `end` at the start, which is also the end.
// isfinite refuses "inf" and "nan", which strtod accepts.
bool ParseSeconds(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value) && value >= 0;
}

// A video or picture size: 4:3, from 320x240 to 7680x5760. Each side is checked
// before any product is formed, so no value can wrap.
bool ParseSize(const std::string& text, uint32_t& width, uint32_t& height) {
  constexpr uint32_t kMinWidth = 320, kMaxWidth = 7680;
  // Splits at the first 'x': "1280x960" gives 1280 * 3 = 3840 = 960 * 4 and is accepted,
  // "1280x720" gives 3840 against 2880 and is refused. "1280x960x2" fails because "960x2" is not a
  // whole number. The width bounds fix the height at 240 to 5760.
  const size_t x = text.find('x');
  if (x == std::string::npos || !ParseNumber(text.substr(0, x), width) || !ParseNumber(text.substr(x + 1), height)) {
    return false;
  }
  // H.264 in 4:2:0 needs even sides.
  return width >= kMinWidth && width <= kMaxWidth && width % 2 == 0 && height % 2 == 0 &&
         uint64_t(width) * 3 == uint64_t(height) * 4;
}

// The options, each read into `o`; --help and --version set their flags.
std::vector<CommandOption> Table(CaptureOptions& o, bool* help, bool* version) {
  // clang-format off
  return {
      {"--data", "", "DIR", kCaptureDataFoldersHelp, Stores(&o.dataFolder)},
      {"--keys", "", "KEYS",
       "answers to the sound dialog, one character each\n"
       "(default 45nyy: Sound Blaster, 44,100 Hz, no surround,\n"
       "16-bit, default port; the dialog asks only what the\n"
       "card needs)",
       Stores(&o.dialogKeys)},
      {"--video", "", "FILE", "encode an MP4 with ffmpeg (H.264 and AAC)", Stores(&o.videoPath)},
      {"--fps", "", "70|60", "the video's frame rate (default 70; 60 resamples)",
       [&o](const std::string& value) {
         // videoFps is written before the check, but a refused value makes the whole line bad.
         return ParseNumber(value, o.videoFps) && (o.videoFps == 70 || o.videoFps == 60);
       }},
      {"--size", "", "WxH",
       "the video's size, 4:3 with even sides from 320x240 to\n"
       "7680x5760 (default 1280x960)",
       [&o](const std::string& value) { return ParseSize(value, o.videoWidth, o.videoHeight); }},
      {"--png-dir", "", "DIR", "every frame as DIR/frame-NNNNNN.png", Stores(&o.pngFolder)},
      {"--png-size", "", "WxH",
       "the PNGs' size, 4:3 from 320x240 to 7680x5760, scaled\n"
       "as the video is (default 320x200, unscaled)",
       [&o](const std::string& value) { return ParseSize(value, o.pngWidth, o.pngHeight); }},
      {"--look", "", "sharp|crt",
       "the video's and the scaled PNGs' look: sharp pixels\n"
       "(default) or a VGA monitor's scanlines, mask and gamma,\n"
       "from 960 rows on (smaller ones stay sharp)",
       [&o](const std::string& value) {
         // An unknown name leaves o.look as it was and fails the option.
         const std::optional<Look> look = LookNamed(value);
         if (look) o.look = *look;
         return look.has_value();
       }},
      {"--wav", "", "FILE", "the music as a WAV file", Stores(&o.wavPath)},
      {"--frame", "", "N=FILE", "frame N as a PNG (may be repeated)",
       [&o](const std::string& value) {
         // "120=out.png" gives frame 120 and path "out.png". "=a.png" fails on the empty number,
         // and "5=" fails on the empty path. The split is at the first '=', so a path may contain
         // '='.
         const size_t eq = value.find('=');
         FrameRequest request;
         if (eq == std::string::npos || !ParseNumber(value.substr(0, eq), request.frame) ||
             eq + 1 == value.size()) {
           return false;
         }
         request.path = value.substr(eq + 1);
         o.frames.push_back(request);
         return true;
       }},
      {"--hashes", "", "FILE",
       "a line per frame: N, the music's position:row at its\n"
       "start, hashes of the screen and of the colour table;\n"
       "then the audio's hash",
       Stores(&o.hashesPath)},
      {"--log", "", "FILE", "the text the intro wrote on its console", Stores(&o.logPath)},
      {"--stop-frame", "", "N", "stop after frame N",
       [&o](const std::string& value) { return ParseNumber(value, o.stopFrame.emplace()); }},
      {"--stop-time", "", "SECONDS", "stop once this much of the intro has run",
       [&o](const std::string& value) { return ParseSeconds(value, o.stopSeconds.emplace()); }},
      {"--stop-position", "", "P:R", "stop once the music reaches order position P, row R",
       [&o](const std::string& value) {
         const size_t colon = value.find(':');
         // emplace sets stopPosition before parsing; a failure makes the line bad anyway. "3:16"
         // gives position 3, row 16, and rows above 63 are refused.
         auto& [position, row] = o.stopPosition.emplace();
         return colon != std::string::npos && ParseNumber(value.substr(0, colon), position) &&
                ParseNumber(value.substr(colon + 1), row) && row < 64;
       }},
      {"--escape-frame", "", "N", "press Escape as frame N begins",
       [&o](const std::string& value) {
         // Frame 0 is refused: the press must fall on a later frame.
         return ParseNumber(value, o.escapeFrame.emplace()) && *o.escapeFrame > 0;
       }},
      {"--max-time", "", "SECONDS",
       "end with an error once the intro has run this long\n"
       "without ending (default 600; the whole intro takes 88)",
       [&o](const std::string& value) { return ParseSeconds(value, o.maxSeconds) && o.maxSeconds > 0; }},
      {"--force", "", "",
       "overwrite files that exist (without it, none is ever\n"
       "overwritten)",
       Sets(&o.force)},
      {"--quiet", "", "", "no progress bar", Sets(&o.quiet)},
      {"--help", "-h", "", "this text", Sets(help), true},
      {"--version", "", "", "the version", Sets(version), true},
  };
  // clang-format on
}

}  // namespace

// On kEnded the request is help when --help was seen, and version otherwise.
CaptureRequest ParseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error) {
  bool help = false, version = false;
  switch (ReadCommandLine(Table(options, &help, &version), argc, argv, &error)) {
    case CommandLineRead::kBad: return CaptureRequest::kBadCommandLine;
    case CommandLineRead::kEnded: return help ? CaptureRequest::kHelp : CaptureRequest::kVersion;
    case CommandLineRead::kComplete: break;
  }
  // Checked after the whole line, so option order does not matter: "--frame 9000=a.png
  // --stop-frame 100" is refused either way, naming frame 100 as the last.
  const uint64_t last = LastPossibleFrame(options);
  for (const FrameRequest& request : options.frames) {
    if (request.frame > last) {
      error = "--frame " + std::to_string(request.frame) + " comes after the run's last frame, " + std::to_string(last);
      return CaptureRequest::kBadCommandLine;
    }
  }
  return CaptureRequest::kCapture;
}

std::string CaptureUsage() {
  // A throwaway options object lets the same table be listed; its handlers never run here.
  CaptureOptions unused;
  bool help = false, version = false;
  return kUsageHead + ListOptions(Table(unused, &help, &version)) + kUsageTail;
}

// Rounds up: at 70 a second, 1.5 s gives 105 and 0.01 s gives 1. Values from 2^63 on saturate to
// UINT64_MAX, since converting such a double to uint64_t would be undefined.
uint64_t FrameAtSeconds(double seconds) {
  const double frame = std::ceil(seconds * kRetracesPerSecond);
  return frame >= 0x1p63 ? UINT64_MAX : uint64_t(frame);
}

// The smallest of the cap and the stops. With the default 600 s (42,000 frames) and --stop-time
// 1.5, that is 105. --stop-position is not counted, since its frame is not known ahead.
uint64_t LastPossibleFrame(const CaptureOptions& options) {
  uint64_t last = FrameAtSeconds(options.maxSeconds);
  if (options.stopFrame) last = std::min(last, *options.stopFrame);
  if (options.stopSeconds) last = std::min(last, FrameAtSeconds(*options.stopSeconds));
  return last;
}

// --stop-*, --escape-frame and --force name no output, so they do not count here.
bool NamesAnOutput(const CaptureOptions& options) {
  return !options.videoPath.empty() || !options.pngFolder.empty() || !options.wavPath.empty() ||
         !options.frames.empty() || !options.hashesPath.empty() || !options.logPath.empty();
}
