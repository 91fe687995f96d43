// A capture's temporaries on Windows: files, folders and ffmpeg, undone on every end.
// Ctrl+C, Ctrl+Break and the console closing stop ffmpeg at once, then leave the rest
// to the main flow at its next frame: a file cannot be removed while it is open, and
// only the main flow knows when none is half written. The console's handler runs on a
// thread of its own: the lists are locked.
#include "tools/capture/temporaries.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "platform/windows/full_path.h"
#include "platform/windows/wide_text.h"
#include "tools/capture/windows/system_handles.h"
#include "tools/capture/windows/temporary_handles.h"

namespace temporaries {
namespace {

std::mutex lists;
std::vector<std::string> files, folders;
std::vector<HANDLE> processes;
std::vector<int> openFiles;

std::atomic<bool> interrupted = false;
void (*finishRecorded)() = nullptr;
HANDLE undone = nullptr;  // set once the main flow has undone everything

void StopProcesses() {
  for (const HANDLE process : processes) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, 5000);
  }
  processes.clear();
}

// In this order: ffmpeg and the capture itself let go of the files first.
void Undo() {
  StopProcesses();
  for (const int fd : openFiles) _close(fd);
  openFiles.clear();
  for (const std::string& file : files) DeleteFileW(CallablePath(Widened(file)).c_str());
  for (const std::string& folder : folders) RemoveDirectoryW(CallablePath(Widened(folder)).c_str());
  files.clear();
  folders.clear();
}

BOOL WINAPI EndByConsoleEvent(DWORD) {
  interrupted = true;
  {
    // A write to ffmpeg's pipe, or a wait for it, returns at once.
    const std::lock_guard<std::mutex> held(lists);
    StopProcesses();
  }
  // A main flow held up elsewhere is not waited for long.
  if (WaitForSingleObject(undone, 5000) != WAIT_OBJECT_0) {
    const std::lock_guard<std::mutex> held(lists);
    Undo();
  }
  ExitProcess(CONTROL_C_EXIT);  // as Windows' own handler ends the process
}

std::string WithRandomLetters(const std::string& prefix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::random_device seed;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = prefix;
  for (int i = 0; i < 6; ++i) name += kLetters[pick(seed)];
  return name;
}

}  // namespace

void CatchEndingSignals() {
  undone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(EndByConsoleEvent, TRUE);
}

bool MakeFolder(const std::string& prefix, std::string& folder, std::string& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = WithRandomLetters(prefix);
    const std::lock_guard<std::mutex> held(lists);
    if (CreateDirectoryW(CallablePath(Widened(name)).c_str(), nullptr)) {
      folders.push_back(name);
      folder = name;
      return true;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  error = ReasonOf(GetLastError());
  return false;
}

HANDLE MakeFile(const std::string& prefix, const std::string& suffix, std::string& path, std::string& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = WithRandomLetters(prefix) + suffix;
    const std::lock_guard<std::mutex> held(lists);
    // Shared for deleting: the console's handler may remove it while it is open.
    const HANDLE file = CreateFileW(CallablePath(Widened(name)).c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      files.push_back(name);
      path = name;
      return file;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  error = ReasonOf(GetLastError());
  return INVALID_HANDLE_VALUE;
}

void AddProcess(HANDLE process) {
  const std::lock_guard<std::mutex> held(lists);
  processes.push_back(process);
}

void ForgetProcess(HANDLE process) {
  const std::lock_guard<std::mutex> held(lists);
  std::erase(processes, process);
}

void AddFile(const std::string& path) {
  const std::lock_guard<std::mutex> held(lists);
  files.push_back(path);
}

void KeepFile(const std::string& path) {
  const std::lock_guard<std::mutex> held(lists);
  std::erase(files, path);
}

void AddOpenFile(int fd) {
  const std::lock_guard<std::mutex> held(lists);
  openFiles.push_back(fd);
}

void ForgetOpenFile(int fd) {
  const std::lock_guard<std::mutex> held(lists);
  std::erase(openFiles, fd);
}

void RemoveAll() {
  const std::lock_guard<std::mutex> held(lists);
  Undo();
}

void FinishOnInterrupt(void (*finish)()) { finishRecorded = finish; }

void EndHereIfInterrupted() {
  if (!interrupted) return;
  if (finishRecorded != nullptr) finishRecorded();
  RemoveAll();
  SetEvent(undone);
  Sleep(INFINITE);  // the console's handler ends the process
}

}  // namespace temporaries
