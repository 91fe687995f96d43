// The video on Windows: ffmpeg.exe, found on PATH and nowhere else (not in the current
// folder, as a bare name would be), started with CreateProcessW and no console of its
// own, so Ctrl+C reaches only the capture, which stops it. It inherits exactly its
// three standard handles: the pipe of frames (or NUL), and the log twice.
#include "tools/capture/video_encoder.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/windows/wide_text.h"
#include "tools/capture/ffmpeg_commands.h"
#include "tools/capture/output_file.h"
#include "tools/capture/output_names.h"
#include "tools/capture/temporaries.h"
#include "tools/capture/windows/command_line.h"
#include "tools/capture/windows/temporary_handles.h"

namespace fs = std::filesystem;

namespace {

// Closed when it goes out of scope.
struct OwnedHandle {
  HANDLE handle = INVALID_HANDLE_VALUE;

  ~OwnedHandle() { Close(); }
  void Close() {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
};

// Where the temporaries go: beside the video, on the same disk. A device named with
// --force has no folder for them; then the system's temporary folder.
std::string TemporariesFolderFor(const std::string& video) {
  std::error_code failed;
  const fs::file_status status = fs::status(fs::path(Widened(video)), failed);
  if (!fs::exists(status) || fs::is_regular_file(status)) return FolderOf(video);
  const fs::path system = fs::temp_directory_path(failed);
  return failed ? FolderOf(video) : Narrowed(system.lexically_normal().wstring());
}

// ffmpeg.exe in one of PATH's folders; empty when none holds it.
std::wstring FfmpegOnPath() {
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  std::wstring path(size, L'\0');
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
  size_t from = 0;
  while (from <= path.size()) {
    size_t to = path.find(L';', from);
    if (to == std::wstring::npos) to = path.size();
    std::wstring folder = path.substr(from, to - from);
    from = to + 1;
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') folder = folder.substr(1, folder.size() - 2);
    if (folder.empty()) continue;
    const std::wstring candidate = folder + (folder.back() == L'\\' || folder.back() == L'/' ? L"" : L"\\") + L"ffmpeg.exe";
    const DWORD attributes = GetFileAttributesW(candidate.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return candidate;
  }
  return std::wstring();
}

// The system's own words for a failed call.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.')) {
    message.pop_back();
  }
  return Narrowed(message);
}

// Starts ffmpeg with `command`: its input from `input` (NUL when null), its output and
// errors into `log`. Listed among the temporaries, so every end stops it.
HANDLE StartFfmpeg(const std::vector<std::string>& command, HANDLE input, HANDLE log, std::string& error) {
  const std::wstring program = FfmpegOnPath();
  if (program.empty()) {
    error = std::string(std::strerror(ENOENT)) + " (is it installed?)";
    return nullptr;
  }
  OwnedHandle nul;
  if (input == nullptr) {
    nul.handle = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    input = nul.handle;
  }
  // Inheritable copies of the three, handed on and closed here once ffmpeg has them.
  OwnedHandle given[3];
  const HANDLE self = GetCurrentProcess();
  const HANDLE originals[3] = {input, log, log};
  for (int i = 0; i < 3; ++i) {
    if (!DuplicateHandle(self, originals[i], self, &given[i].handle, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
      error = SystemMessage(GetLastError());
      return nullptr;
    }
  }
  HANDLE inherited[3] = {given[0].handle, given[1].handle, given[2].handle};
  SIZE_T listSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<uint8_t> listBytes(listSize);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize) ||
      !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                 nullptr)) {
    error = SystemMessage(GetLastError());
    return nullptr;
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = inherited[0];
  startup.StartupInfo.hStdOutput = inherited[1];
  startup.StartupInfo.hStdError = inherited[2];
  startup.lpAttributeList = list;
  std::wstring line = CommandLineOf(command);
  PROCESS_INFORMATION started{};
  const BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                 CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                                 nullptr, nullptr, &startup.StartupInfo, &started);
  const DWORD failure = GetLastError();
  DeleteProcThreadAttributeList(list);
  if (!ok) {
    error = SystemMessage(failure);
    return nullptr;
  }
  CloseHandle(started.hThread);
  temporaries::AddProcess(started.hProcess);
  return started.hProcess;
}

// Waits for ffmpeg to end and lets it go. True when it ended with code 0; else `how`
// says how it ended.
bool WaitForFfmpeg(HANDLE process, std::string& how) {
  DWORD code = 0;
  const bool waited = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  temporaries::ForgetProcess(process);
  CloseHandle(process);
  if (!waited) {
    how = "could not be waited for: " + SystemMessage(GetLastError());
    return false;
  }
  if (code == 0) return true;
  // A crash's status reads as Windows writes it, in hexadecimal.
  char status[16];
  std::snprintf(status, sizeof status, code > 0xFFFF ? "0x%08lX" : "%lu", static_cast<unsigned long>(code));
  how = std::string("ended with code ") + status;
  return false;
}

}  // namespace

bool CopyWholeFile(const std::string& from, OutputFile& to) {
  OwnedHandle in;
  in.handle = CreateFileW(Widened(from).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in.handle == INVALID_HANDLE_VALUE) return false;
  std::vector<uint8_t> piece(1 << 20);
  DWORD n = 0;
  while (ReadFile(in.handle, piece.data(), DWORD(piece.size()), &n, nullptr)) {
    if (n == 0) return true;
    if (!to.Write(piece.data(), n)) return false;
  }
  return false;
}

bool MoveIntoPlace(const std::string& from, const std::string& to, bool overwrite) {
  return MoveFileExW(Widened(from).c_str(), Widened(to).c_str(), overwrite ? MOVEFILE_REPLACE_EXISTING : 0);
}

struct VideoEncoder::Handles {
  HANDLE encoder = nullptr;
  OwnedHandle pipe, log;
};

VideoEncoder::VideoEncoder(std::string path, uint32_t width, uint32_t height, uint32_t fps,
                           bool painted, bool overwrite)
    : path_(std::move(path)), width_(width), height_(height), fps_(fps), painted_(painted), overwrite_(overwrite),
      handles_(std::make_unique<Handles>()) {}

VideoEncoder::~VideoEncoder() = default;

std::string VideoEncoder::TemporaryMusicPath() const { return folder_.music; }

bool VideoEncoder::Start(std::string& error) {
  const std::string beside = TemporariesFolderFor(path_);
  if (!MakeVideoFolder(beside, path_, "\\", folder_, error)) return false;
  std::string reason;
  handles_->log.handle = temporaries::MakeFile(beside + "\\" + kLogPrefix, ".log", logPath_, reason);
  if (handles_->log.handle == INVALID_HANDLE_VALUE) {
    error = "cannot make a log file for ffmpeg in " + beside + ": " + reason;
    return false;
  }

  // A pipe as deep as a few frames, so ffmpeg and the capture both keep working.
  OwnedHandle frames;
  if (!CreatePipe(&frames.handle, &handles_->pipe.handle, nullptr, DWORD(4 * kRgbFrameBytes))) {
    error = "cannot make a pipe to ffmpeg: " + SystemMessage(GetLastError());
    return false;
  }
  handles_->encoder = StartFfmpeg(EncodingCommand(folder_.pictures, width_, height_, fps_, painted_),
                                  frames.handle, handles_->log.handle, reason);
  if (handles_->encoder == nullptr) {
    error = "cannot start ffmpeg: " + reason;
    return false;
  }
  return true;
}

bool VideoEncoder::AddFrame(const uint8_t* rgb, std::string& error) {
  size_t left = painted_ ? size_t(width_) * height_ * 3 : kRgbFrameBytes;
  while (left > 0) {
    DWORD n = 0;
    if (!WriteFile(handles_->pipe.handle, rgb, DWORD(left), &n, nullptr) || n == 0) {
      temporaries::EndHereIfInterrupted();  // stopped by Ctrl+C, not failing
      error = Failed("stopped taking frames");
      return false;
    }
    rgb += n;
    left -= n;
  }
  return true;
}

bool VideoEncoder::Finish(const std::string& wavPath, std::string& error) {
  handles_->pipe.Close();
  std::string how;
  const bool encoded = WaitForFfmpeg(handles_->encoder, how);
  handles_->encoder = nullptr;
  if (!encoded) {
    temporaries::EndHereIfInterrupted();
    error = Failed(how + " while encoding the frames");
    return false;
  }
  const HANDLE muxer =
      StartFfmpeg(JoiningCommand(folder_.pictures, wavPath, folder_.joined), nullptr, handles_->log.handle, how);
  if (muxer == nullptr) {
    error = Failed("could not be started again: " + how);
    return false;
  }
  if (!WaitForFfmpeg(muxer, how)) {
    temporaries::EndHereIfInterrupted();
    error = Failed(how + " while joining the pictures and the music");
    return false;
  }
  return PlaceVideo(folder_.joined, path_, overwrite_, error);
}

std::string VideoEncoder::Failed(const std::string& what) {
  temporaries::KeepFile(logPath_);
  return "ffmpeg " + what + "; its messages are in " + logPath_;
}
