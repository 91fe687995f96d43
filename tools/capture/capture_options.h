// The capture tool's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/crt_look.h"
#include "platform/pc.h"

struct FrameRequest {
  uint64_t frame;
  std::string path;
};

struct CaptureOptions {
  std::string dataFolder;  // empty: the data files are searched for as the intro does
  // Sound Blaster, 44,100 Hz, no surround, 16-bit output, default port, IRQ and DMA.
  std::string dialogKeys = "45nyy";
  std::string videoPath;
  uint32_t videoFps = 70;
  uint32_t videoWidth = 1280;
  uint32_t videoHeight = 960;
  std::string pngFolder;
  // The PNG pictures' size; 320 x 200 writes the frame unscaled.
  uint32_t pngWidth = kScreenWidth;  // the screen as it is, unscaled
  uint32_t pngHeight = kScreenHeight;
  Look look = Look::kSharp;  // of the video and the scaled PNGs
  std::string wavPath;
  std::vector<FrameRequest> frames;
  std::string hashesPath;
  std::string logPath;
  std::optional<uint64_t> stopFrame;
  std::optional<double> stopSeconds;
  std::optional<std::pair<uint16_t, uint16_t>> stopPosition;
  std::optional<uint64_t> escapeFrame;
  // A module that never reaches its cues would keep the intro running for ever.
  double maxSeconds = 600;
  bool force = false;
  bool quiet = false;
};

// What the command line asks for.
enum class CaptureRequest { kCapture, kHelp, kVersion, kBadCommandLine };

// Fills `options` from the arguments; kBadCommandLine with a message in `error`.
CaptureRequest ParseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error);
// The --help text, its options listed from the table the arguments are read by.
std::string CaptureUsage();

// Whether any output is named: a video, frames, a WAV, hashes or the console log.
bool NamesAnOutput(const CaptureOptions& options);

// The frame at which `seconds` of the intro have run: frame N begins at N / 70 s.
uint64_t FrameAtSeconds(double seconds);
// The last frame the run can record: at a stop, or at the --max-time cap.
uint64_t LastPossibleFrame(const CaptureOptions& options);
