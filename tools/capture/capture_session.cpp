#include "tools/capture/capture_session.h"


#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/common/data_folder.h"
#include "platform/offline/offline.h"
#include "platform/pc.h"
#include "soundkit/kit.h"
#include "soundkit/offline_audio.h"
#include "tools/capture/frame_image.h"
#include "tools/common/png_writer.h"
#include "tools/capture/progress.h"
#include "tools/capture/video_encoder.h"
#include "tools/capture/wav_writer.h"

namespace fs = std::filesystem;

namespace {

struct Session {
  CaptureOptions options;
  std::unique_ptr<VideoEncoder> video;
  WavWriter wav;
  bool wavOpen = false;
  std::string wavPath;  // the --wav file, or a temporary one under the video
  bool wavIsTemporary = false;
  std::FILE* hashes = nullptr;
  uint64_t audioHash = 0xCBF29CE484222325ull;
  std::string log;
  std::unique_ptr<Progress> progress;
  std::string failure;
  KitPlayInfo heardNow{};         // the music at the newest retrace
  KitPlayInfo heardAtFrame{};     // the music when the frame on screen began
};

Session* session = nullptr;

// The row being heard and its order position, as the scenes see them.
KitPlayInfo MusicHeard() {
  const KitPlayInfo* info = nullptr;
  KitQueryInfo(KitCurrentPlayer(), &info);
  return *info;
}

std::string Absolute(const std::string& path) {
  return path.empty() ? path : fs::absolute(path).string();
}

bool CheckWritable(const std::string& path, bool force, std::string& error) {
  if (path.empty() || force || !fs::exists(path)) return true;
  error = path + " exists; --force overwrites it";
  return false;
}

void Fail(const std::string& what) {
  if (session->failure.empty()) session->failure = what;
}

bool StopHere(uint64_t frame, const KitPlayInfo& heard) {
  const CaptureOptions& o = session->options;
  if (o.stopFrame && frame >= *o.stopFrame) return true;
  if (o.stopSeconds && double(frame) / offline::kRetracesPerSecond >= *o.stopSeconds) return true;
  if (o.stopPosition) {
    const auto [position, row] = *o.stopPosition;
    if (heard.position > position || (heard.position == position && heard.row >= row)) {
      return true;
    }
  }
  return false;
}

void NoteMusic(uint64_t, const uint8_t*, const uint8_t*) { session->heardNow = MusicHeard(); }

// Frame n is the image shown from retrace n on; it comes here once it is final.
void RecordFrame(uint64_t frame, const uint8_t* screen, const uint8_t* dac) {
  Session& s = *session;
  const KitPlayInfo heard = s.heardAtFrame;
  s.heardAtFrame = s.heardNow;
  if (s.hashes != nullptr) {
    std::fprintf(s.hashes, "%" PRIu64 " %u:%u %016" PRIx64 " %016" PRIx64 "\n", frame,
                 unsigned(heard.position), unsigned(heard.row), HashBytes(screen, 64000),
                 HashBytes(dac, 768));
  }
  const bool wanted = s.video || !s.options.pngFolder.empty() || !s.options.frames.empty();
  if (wanted) {
    const RgbImage rgb = ExpandFrame(screen, dac);
    if (s.video && !s.video->AddFrame(rgb.data())) Fail("ffmpeg stopped taking frames");
    const int pngWidth = int(s.options.pngWidth), pngHeight = int(s.options.pngHeight);
    auto writePng = [&](const std::string& path) {
      const bool unscaled = pngWidth == kFrameWidth && pngHeight == kFrameHeight;
      return WritePng(path, pngWidth, pngHeight, unscaled ? rgb : ScaleFrame(rgb, pngWidth, pngHeight));
    };
    if (!s.options.pngFolder.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%06" PRIu64 ".png", frame);
      if (!writePng((fs::path(s.options.pngFolder) / name).string())) {
        Fail("cannot write " + std::string(name));
      }
    }
    for (const FrameRequest& request : s.options.frames) {
      if (request.frame == frame && !writePng(request.path)) Fail("cannot write " + request.path);
    }
  }
  s.progress->Update(frame, heard.position, heard.row);
  if (StopHere(frame, heard)) DosExit(0);
}

void TakeAudio(const offline::AudioFormat& format, const uint8_t* bytes, size_t frames) {
  Session& s = *session;
  const size_t count = frames * format.channels * format.bits / 8;
  s.audioHash = HashBytes(bytes, count, s.audioHash);
  if (s.wavPath.empty()) return;
  if (!s.wavOpen) {
    s.wavOpen = s.wav.Open(s.wavPath, format.rate, format.channels, format.bits);
    if (!s.wavOpen) {
      Fail("cannot write " + s.wavPath);
      s.wavPath.clear();
      return;
    }
  }
  if (!s.wav.Write(bytes, count)) Fail("cannot write " + s.wavPath);
}

void FinishCapture(int) {
  Session& s = *session;
  s.progress->Finish();
  if (s.hashes != nullptr) {
    std::fprintf(s.hashes, "audio %016" PRIx64 "\n", s.audioHash);
    if (std::fclose(s.hashes) != 0) Fail("cannot write " + s.options.hashesPath);
  }
  if (s.wavOpen && !s.wav.Close()) Fail("cannot write " + s.wavPath);
  if (s.video) {
    std::string error;
    if (!s.video->Finish(s.wavOpen ? s.wavPath : std::string(), error)) Fail(error);
    s.video.reset();
  }
  if (s.wavIsTemporary) fs::remove(s.wavPath);
  if (!s.options.logPath.empty()) {
    std::ofstream logFile(s.options.logPath, std::ios::binary | std::ios::trunc);
    logFile << s.log;
    if (!logFile.flush()) Fail("cannot write " + s.options.logPath);
  }
  if (!s.failure.empty()) {
    std::fprintf(stderr, "emberfog-capture: %s\n", s.failure.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
  }
}

}  // namespace

bool StartCapture(const CaptureOptions& given, std::string& error) {
  static Session theSession;
  session = &theSession;
  Session& s = theSession;
  s.options = given;
  CaptureOptions& o = s.options;

  // Outputs are named from where the tool was started, before it goes to the data.
  for (std::string* path : {&o.videoPath, &o.pngFolder, &o.wavPath, &o.hashesPath, &o.logPath}) {
    *path = Absolute(*path);
  }
  for (FrameRequest& request : o.frames) request.path = Absolute(request.path);
  for (const std::string* path : {&o.videoPath, &o.wavPath, &o.hashesPath, &o.logPath}) {
    if (!CheckWritable(*path, o.force, error)) return false;
  }
  for (const FrameRequest& request : o.frames) {
    if (!CheckWritable(request.path, o.force, error)) return false;
  }
  if (!o.pngFolder.empty()) {
    std::error_code ec;
    fs::create_directories(o.pngFolder, ec);
    if (!o.force && fs::exists(fs::path(o.pngFolder) / "frame-000001.png")) {
      error = o.pngFolder + " holds frames already; --force overwrites them";
      return false;
    }
  }
  if (!o.hashesPath.empty()) {
    s.hashes = std::fopen(o.hashesPath.c_str(), "w");
    if (s.hashes == nullptr) {
      error = "cannot write " + o.hashesPath;
      return false;
    }
  }
  s.wavPath = o.wavPath;
  if (!o.videoPath.empty()) {
    if (s.wavPath.empty()) {
      s.wavPath = o.videoPath + ".music.wav";
      s.wavIsTemporary = true;
    }
    s.video = std::make_unique<VideoEncoder>(o.videoPath, o.videoWidth, o.videoHeight, o.videoFps);
    if (!s.video->Start(error)) return false;
  }
  if (!o.dataFolder.empty()) {
    if (!fs::is_directory(o.dataFolder)) {
      error = "no data folder " + o.dataFolder;
      return false;
    }
    UseOnlyDataFolder(o.dataFolder);
  }
  s.progress = std::make_unique<Progress>(!o.quiet);

  offline::SetConsoleKeys(o.dialogKeys);
  if (o.escapeFrame) offline::ScheduleScanCode(*o.escapeFrame, kScanEscapePress);
  offline::CopyConsoleTo([](const char* text, size_t length) { session->log.append(text, length); });
  offline::AddRetraceListener(NoteMusic);
  offline::AddFrameListener(RecordFrame);
  offline::SetAudioSink(TakeAudio);
  offline::SetExitHook(FinishCapture);
  return true;
}
