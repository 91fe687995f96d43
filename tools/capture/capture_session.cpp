#include "tools/capture/capture_session.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/byte_hash.h"
#include "platform/common/data_folder.h"
#include "platform/common/path_text.h"
#include "platform/common/standard_streams.h"
#include "platform/offline/offline.h"
#include "platform/pc.h"
#include "soundkit/kit.h"
#include "soundkit/offline_audio.h"
#include "tools/capture/output_file.h"
#include "tools/capture/output_names.h"
#include "tools/capture/output_paths.h"
#include "tools/capture/progress.h"
#include "tools/capture/temporaries.h"
#include "tools/capture/video_encoder.h"
#include "tools/capture/wav_writer.h"
#include "tools/common/frame_scale.h"
#include "tools/common/png_writer.h"

namespace {

struct Session {
  CaptureOptions options;
  uint64_t maxFrame = 0;  // the --max-time cap
  std::unique_ptr<VideoEncoder> video;
  std::unique_ptr<FramePainter> videoPainter;  // the CRT look's video frames; none when ffmpeg scales
  std::unique_ptr<FramePainter> pngPainter;
  WavWriter wav;
  std::string wavPath;  // the --wav file, or a temporary one for the video
  bool heardMusic = false;
  OutputFile hashes;
  uint64_t audioHash = 0xCBF29CE484222325ull;
  std::string log;
  std::unique_ptr<Progress> progress;
  std::string failure;
  bool ending = false;
  bool recordedAny = false;
  uint64_t lastRecorded = 0;
  std::vector<bool> frameWritten;  // for each --frame request
  KitPlayInfo heardNow{};          // the music at the newest retrace
  KitPlayInfo heardAtFrame{};      // the music when the frame on screen began
};

Session* session = nullptr;

// The row being heard and its order position, as the scenes see them.
KitPlayInfo MusicHeard() {
  const KitPlayInfo* info = nullptr;
  KitQueryInfo(KitCurrentPlayer(), &info);
  return *info;
}

void Fail(const std::string& what) {
  if (session->failure.empty()) session->failure = what;
}

// An output that cannot go on ends the run at once: the rest would be lost anyway.
void FailNow(const std::string& what) {
  Fail(what);
  if (!session->ending) DosExit(kExitFailure);
}

std::string LastLine(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return "(no message)";
  const size_t newline = text.find_last_of('\n', end);
  const size_t start = newline == std::string::npos ? 0 : newline + 1;
  return text.substr(start, end + 1 - start);
}

// A run stopped in the middle of the graphics leaves the console just after "OK"; its
// text is closed with a line end, so that what follows starts a line of its own.
bool ConsoleLineOpen() { return !session->log.empty() && session->log.back() != '\n'; }

// The last step of every end: the temporaries go, and a failure has its one line.
[[noreturn]] void Conclude(int code) {
  temporaries::EndHereIfInterrupted();
  const Session& s = *session;
  temporaries::RemoveAll();
  if (!s.failure.empty()) {
    SayProblem(s.failure);
    code = kExitFailure;
  } else if (code != 0) {
    // The intro's own line went to its console; it is repeated here with the code.
    SayProblem("the intro ended with exit code " + std::to_string(code) + ": " + LastLine(s.log));
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

bool StopHere(uint64_t frame, const KitPlayInfo& heard) {
  const CaptureOptions& o = session->options;
  if (o.stopFrame && frame >= *o.stopFrame) return true;
  if (o.stopSeconds && frame >= FrameAtSeconds(*o.stopSeconds)) return true;
  if (o.stopPosition) {
    const auto [position, row] = *o.stopPosition;
    if (heard.position > position || (heard.position == position && heard.row >= row)) {
      return true;
    }
  }
  return false;
}

void NoteMusic(uint64_t retrace, const uint8_t*, const uint8_t*) {
  temporaries::EndHereIfInterrupted();
  Session& s = *session;
  s.heardNow = MusicHeard();
  // The frame before this retrace is the cap's last one; it is recorded right after.
  // Compared as retrace - 1: a cap saturated at the largest frame count has no next.
  if (retrace > 0 && retrace - 1 > s.maxFrame) {
    char what[160];
    std::snprintf(what, sizeof what, "the intro did not end within %g s (frame %" PRIu64 "); --max-time sets the limit",
                  s.options.maxSeconds, s.maxFrame);
    FailNow(what);
  }
}

void WriteFrame(const std::string& path, const RgbImage& rgb) {
  std::string error;
  const Session& s = *session;
  const int width = int(s.options.pngWidth), height = int(s.options.pngHeight);
  if (!WriteNewFile(path, EncodePng(width, height, rgb), s.options.force, error)) {
    FailNow(error);
  }
}

// Frame n is the image shown from retrace n on; it comes here once it is final.
void RecordFrame(uint64_t frame, const uint8_t* screen, const uint8_t* dac) {
  temporaries::EndHereIfInterrupted();
  Session& s = *session;
  const KitPlayInfo heard = s.heardAtFrame;
  s.heardAtFrame = s.heardNow;
  s.recordedAny = true;
  s.lastRecorded = frame;
  if (s.hashes.IsOpen()) {
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%" PRIu64 " %u:%u %016" PRIx64 " %016" PRIx64 "\n", frame,
                                     unsigned(heard.position), unsigned(heard.row), HashBytes(screen, kScreenBytes),
                                     HashBytes(dac, 768));
    if (!s.hashes.Write(line, size_t(length))) FailNow(s.hashes.Error());
  }
  const bool wanted = s.video || !s.options.pngFolder.empty() || !s.options.frames.empty();
  if (wanted) {
    std::string error;
    if (s.video) {
      const RgbImage rgb = s.videoPainter ? s.videoPainter->Paint(screen, dac) : ExpandFrame(screen, dac);
      if (!s.video->AddFrame(rgb.data(), error)) FailNow(error);
    }
    // Painted only for a frame that is written as a PNG.
    const bool pngHere =
        !s.options.pngFolder.empty() || std::any_of(s.options.frames.begin(), s.options.frames.end(),
                                                    [frame](const FrameRequest& r) { return r.frame == frame; });
    const RgbImage png = pngHere ? s.pngPainter->Paint(screen, dac) : RgbImage{};
    if (!s.options.pngFolder.empty()) WriteFrame(s.options.pngFolder + kFolderSeparator + FrameFileName(frame), png);
    for (size_t i = 0; i < s.options.frames.size(); ++i) {
      if (s.options.frames[i].frame != frame) continue;
      WriteFrame(s.options.frames[i].path, png);
      s.frameWritten[i] = true;
    }
  }
  s.progress->Update(frame, heard.position, heard.row);
  if (StopHere(frame, heard)) DosExit(0);
}

void TakeAudio(const offline::AudioFormat& format, const uint8_t* bytes, size_t frames) {
  Session& s = *session;
  const size_t count = frames * format.channels * format.bits / 8;
  s.audioHash = HashBytes(bytes, count, s.audioHash);
  if (s.wavPath.empty() || count == 0) return;
  if (!s.heardMusic) {
    s.heardMusic = true;
    if (!s.wav.Open(s.wavPath, s.options.force, format.rate, format.channels, format.bits)) {
      FailNow(s.wav.Error());
      return;
    }
  }
  if (!s.wav.Write(bytes, count)) FailNow(s.wav.Error());
}

// What the run never reached is a failure: an output asked for and not made.
void CheckEverythingWasReached() {
  const Session& s = *session;
  const CaptureOptions& o = s.options;
  const std::string ended = s.recordedAny ? "the run ended at frame " + std::to_string(s.lastRecorded)
                                          : std::string("the run ended before the graphics began");
  for (size_t i = 0; i < o.frames.size(); ++i) {
    if (!s.frameWritten[i]) {
      Fail("frame " + std::to_string(o.frames[i].frame) + " was never shown (" + ended + "); " + o.frames[i].path +
           " was not written");
    }
  }
  if (!s.recordedAny && (s.video || !o.pngFolder.empty())) {
    Fail("no frame was shown (" + ended + "); nothing was recorded");
  }
  if (!o.wavPath.empty() && !s.heardMusic) {
    Fail("no music was played (" + ended + "); " + o.wavPath + " was not written");
  }
}

// The outputs are finished in turn, also after a failure, to keep what was recorded;
// the video is made only when everything else went well.
void FinishOutputs(int code) {
  Session& s = *session;
  if (s.hashes.IsOpen()) {
    char line[32];
    const int length = std::snprintf(line, sizeof line, "audio %016" PRIx64 "\n", s.audioHash);
    if (!s.hashes.Write(line, size_t(length)) || !s.hashes.Close()) Fail(s.hashes.Error());
  }
  if (!s.wav.Close()) Fail(s.wav.Error());
  if (!s.options.logPath.empty()) {
    std::string error;
    if (!WriteNewFile(s.options.logPath, std::vector<uint8_t>(s.log.begin(), s.log.end()), s.options.force, error)) {
      Fail(error);
    }
  }
  if (code != 0 || !s.failure.empty()) return;
  CheckEverythingWasReached();
  if (s.video && s.failure.empty()) {
    std::string error;
    if (!s.video->Finish(s.heardMusic ? s.wavPath : std::string(), error)) Fail(error);
  }
}

// Ctrl+C, or a signal: the WAV and the console log are finished as at a failure.
void FinishInterrupted() {
  Session& s = *session;
  if (s.ending) return;  // the outputs are being finished already
  s.ending = true;
  s.progress->Finish();
  FinishOutputs(kExitFailure);
}

void FinishCapture(int code) {
  Session& s = *session;
  if (s.ending) return;
  s.ending = true;
  s.progress->Finish();
  if (ConsoleLineOpen()) ConsoleWrite("\n");
  FinishOutputs(code);
  Conclude(code);
}

}  // namespace

void SayProblem(const std::string& what) {
  const std::string line = "emberfog-capture: " + what + "\n";
  WriteToStandardError(line.data(), line.size());
}

void EndCaptureWithFailure(const std::string& what) {
  if (session == nullptr) {
    temporaries::RemoveAll();
    SayProblem(what);
    std::fflush(nullptr);
    std::_Exit(kExitFailure);
  }
  Fail(what);
  session->ending = true;
  // The console log is not written on this way out: the terminal alone gets the line end.
  if (ConsoleLineOpen()) {
    WriteToStandardOutput("\n", 1);
  }
  Conclude(kExitFailure);
}

int StartCapture(const CaptureOptions& given, std::string& error) {
  static Session theSession;
  session = &theSession;
  Session& s = theSession;
  s.options = given;
  CaptureOptions& o = s.options;
  s.maxFrame = FrameAtSeconds(o.maxSeconds);
  s.frameWritten.assign(o.frames.size(), false);
  const uint64_t lastFrame = LastPossibleFrame(o);

  // Outputs are named from where the tool was started, before it goes to the data.
  std::vector<std::string> files;
  for (std::string* path : {&o.videoPath, &o.pngFolder, &o.wavPath, &o.hashesPath, &o.logPath}) {
    if (!MakeAbsolute(*path, error)) return kExitFailure;
    if (!path->empty() && path != &o.pngFolder) files.push_back(*path);
  }
  for (FrameRequest& request : o.frames) {
    if (!MakeAbsolute(request.path, error)) return kExitFailure;
    files.push_back(request.path);
  }
  if (!CheckNamesDiffer(files, o.pngFolder, lastFrame, error)) return kExitUsage;
  for (const std::string& path : files) {
    if (!CheckOutputName(path, o.force, error)) return kExitFailure;
  }
  if (!o.pngFolder.empty() && !PrepareFrameFolder(o.pngFolder, lastFrame, o.force, error)) {
    return kExitFailure;
  }
  if (!o.hashesPath.empty()) {
    if (!s.hashes.Create(o.hashesPath, o.force)) {
      error = s.hashes.Error();
      return kExitFailure;
    }
    // Until the run begins, a failure leaves no empty file behind.
    if (s.hashes.Made()) temporaries::AddFile(o.hashesPath);
  }
  s.wavPath = o.wavPath;
  s.pngPainter = std::make_unique<FramePainter>(o.look, int(o.pngWidth), int(o.pngHeight));
  if (!o.videoPath.empty()) {
    auto painter = std::make_unique<FramePainter>(o.look, int(o.videoWidth), int(o.videoHeight));
    if (painter->Crt()) s.videoPainter = std::move(painter);
    s.video = std::make_unique<VideoEncoder>(o.videoPath, o.videoWidth, o.videoHeight, o.videoFps,
                                             s.videoPainter != nullptr, o.maxSeconds, o.force);
    if (!s.video->Start(error)) return kExitFailure;
    if (s.wavPath.empty()) s.wavPath = s.video->TemporaryMusicPath();
  }
  if (!o.dataFolder.empty()) {
    std::error_code failure;
    if (!std::filesystem::is_directory(PathOfText(o.dataFolder), failure)) {
      error = "cannot use the data folder " + o.dataFolder + ": " +
              (failure ? failure.message() : std::string("not a folder"));
      return kExitFailure;
    }
    UseOnlyDataFolder(o.dataFolder);
  }
  s.progress = std::make_unique<Progress>(o);

  offline::SetConsoleKeys(o.dialogKeys);
  if (o.escapeFrame) offline::ScheduleScanCode(*o.escapeFrame, kScanEscapePress);
  offline::CopyConsoleTo([](const char* text, size_t length) { session->log.append(text, length); });
  offline::AddRetraceListener(NoteMusic);
  offline::AddFrameListener(RecordFrame);
  offline::SetAudioSink(TakeAudio);
  offline::SetExitHook(FinishCapture);
  temporaries::KeepFile(o.hashesPath);
  temporaries::FinishOnInterrupt(FinishInterrupted);
  return 0;
}
