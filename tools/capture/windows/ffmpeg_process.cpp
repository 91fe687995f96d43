// ffmpeg on Windows: ffmpeg.exe, found beside the capture's own program or on PATH and
// nowhere else (not in the current folder, as a bare name would be), started with CreateProcessW and no console of its
// own, so Ctrl+C reaches only the capture, which stops it. It inherits exactly its
// three standard handles: the pipe of frames (or NUL), and the log twice.
#include "tools/capture/ffmpeg_process.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/windows/module_path.h"
#include "platform/windows/wide_text.h"
#include "tools/capture/ffmpeg_commands.h"
#include "tools/capture/output_paths.h"
#include "tools/capture/temporaries.h"
#include "tools/capture/windows/argument_quoting.h"
#include "tools/capture/windows/system_handles.h"
#include "tools/capture/windows/temporary_handles.h"

namespace fs = std::filesystem;

namespace {

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// ffmpeg.exe beside the program, as an unpacked zip holds it, or in one of PATH's
// folders; empty when none holds it.
std::wstring FindFfmpeg() {
  const std::wstring beside = (ModulePath().parent_path() / L"ffmpeg.exe").wstring();
  if (IsFile(beside)) return beside;
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  std::wstring path(size, L'\0');
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
  size_t from = 0;
  while (from <= path.size()) {
    size_t to = path.find(L';', from);
    if (to == std::wstring::npos) to = path.size();
    std::wstring folder = path.substr(from, to - from);
    from = to + 1;
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
      folder = folder.substr(1, folder.size() - 2);
    if (folder.empty()) continue;
    const std::wstring candidate =
        folder + (folder.back() == L'\\' || folder.back() == L'/' ? L"" : L"\\") + L"ffmpeg.exe";
    if (IsFile(candidate)) return candidate;
  }
  return std::wstring();
}

}  // namespace

struct FfmpegProcess::Handles {
  HANDLE running = nullptr;
  // The pipe's two ends: ffmpeg's, closed once it is started, and ours, written with
  // overlapped writes so that a write can be waited for a time.
  OwnedHandle input, pipe, log;
  OwnedHandle written;  // the event of the write under way
};

FfmpegProcess::FfmpegProcess() : handles_(std::make_unique<Handles>()) {}

FfmpegProcess::~FfmpegProcess() = default;

bool FfmpegProcess::MakeLog(const std::string& folder, std::string& logPath, std::string& error) {
  handles_->log.handle = temporaries::MakeFile(folder + "\\" + kLogPrefix, ".log", logPath, error);
  return handles_->log.handle != INVALID_HANDLE_VALUE;
}

bool FfmpegProcess::MakePipe(std::string& error) {
  // A named pipe: an anonymous one cannot be written with a time limit. As deep as a
  // few frames, so ffmpeg and the capture both keep working.
  static int made = 0;
  const std::wstring name =
      L"\\\\.\\pipe\\emberfog-capture-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
  const DWORD depth = DWORD(4 * kRgbFrameBytes);
  handles_->pipe.handle =
      CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, depth, 0, 0, nullptr);
  if (handles_->pipe.handle != INVALID_HANDLE_VALUE) {
    handles_->input.handle = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  handles_->written.handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (handles_->pipe.handle == INVALID_HANDLE_VALUE || handles_->input.handle == INVALID_HANDLE_VALUE ||
      handles_->written.handle == nullptr) {
    error = SystemMessage(GetLastError());
    return false;
  }
  return true;
}

bool FfmpegProcess::Start(const std::vector<std::string>& command, std::string& error) {
  const std::wstring program = FindFfmpeg();
  if (program.empty()) {
    error = std::string(std::strerror(ENOENT)) + " (is it installed? ffmpeg.exe is looked for beside " +
            Narrowed(ModulePath().filename().wstring()) + " and in the folders of PATH)";
    return false;
  }
  OwnedHandle nul;
  HANDLE input = handles_->input.handle;
  if (input == INVALID_HANDLE_VALUE) {
    nul.handle =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    input = nul.handle;
  }
  // Inheritable copies of the three, handed on and closed here once ffmpeg has them.
  OwnedHandle given[3];
  const HANDLE self = GetCurrentProcess();
  const HANDLE originals[3] = {input, handles_->log.handle, handles_->log.handle};
  for (int i = 0; i < 3; ++i) {
    if (!DuplicateHandle(self, originals[i], self, &given[i].handle, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
      error = SystemMessage(GetLastError());
      return false;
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
    return false;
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
  const BOOL ok =
      CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo, &started);
  const DWORD failure = GetLastError();
  DeleteProcThreadAttributeList(list);
  handles_->input.Close();
  if (!ok) {
    error = SystemMessage(failure);
    return false;
  }
  CloseHandle(started.hThread);
  temporaries::AddProcess(started.hProcess);
  handles_->running = started.hProcess;
  return true;
}

// The whole piece, or none of it in the time.
long FfmpegProcess::WriteSome(const uint8_t* bytes, size_t count, int milliseconds) {
  const HANDLE pipe = handles_->pipe.handle;
  OVERLAPPED write{};
  write.hEvent = handles_->written.handle;
  ResetEvent(write.hEvent);
  const DWORD piece = count > (1u << 30) ? (1u << 30) : DWORD(count);
  DWORD n = 0;
  if (!WriteFile(pipe, bytes, piece, nullptr, &write) && GetLastError() != ERROR_IO_PENDING) return -1;
  if (WaitForSingleObject(write.hEvent, DWORD(milliseconds)) != WAIT_OBJECT_0) CancelIoEx(pipe, &write);
  if (GetOverlappedResult(pipe, &write, &n, TRUE)) return long(n);
  // Cut short at its time: the frame is given up on with ffmpeg.
  return GetLastError() == ERROR_OPERATION_ABORTED ? 0 : -1;
}

void FfmpegProcess::ClosePipe() { handles_->pipe.Close(); }

bool FfmpegProcess::EndedWithin(int milliseconds, std::string& how) {
  const HANDLE process = handles_->running;
  const DWORD waited = WaitForSingleObject(process, DWORD(milliseconds));
  if (waited == WAIT_TIMEOUT) return false;
  DWORD code = 0;
  const bool ended = waited == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  const DWORD failure = GetLastError();
  handles_->running = nullptr;
  temporaries::ForgetProcess(process);
  CloseHandle(process);
  how.clear();
  if (!ended) {
    how = "could not be waited for: " + SystemMessage(failure);
  } else if (code != 0) {
    // A crash's status reads as Windows writes it, in hexadecimal.
    char status[16];
    std::snprintf(status, sizeof status, code > 0xFFFF ? "0x%08lX" : "%lu", static_cast<unsigned long>(code));
    how = std::string("ended with code ") + status;
  }
  return true;
}

void FfmpegProcess::Stop() {
  const HANDLE process = handles_->running;
  if (process == nullptr) return;
  handles_->running = nullptr;
  TerminateProcess(process, 1);
  WaitForSingleObject(process, 5000);
  temporaries::ForgetProcess(process);
  CloseHandle(process);
}

std::string TemporariesFolderFor(const std::string& video) {
  std::error_code failed;
  const fs::file_status status = fs::status(fs::path(Widened(video)), failed);
  if (!fs::exists(status) || fs::is_regular_file(status)) return FolderOf(video);
  const fs::path system = fs::temp_directory_path(failed);
  return failed ? FolderOf(video) : Narrowed(system.lexically_normal().wstring());
}
