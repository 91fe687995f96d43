// A capture's temporaries on Windows: files and folders, removed on every end; Ctrl+C,
// Ctrl+Break and the console closing remove them before the process ends as it would
// have. The console's handler runs on a thread of its own: the lists are locked.
#include "tools/capture/temporaries.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "platform/windows/wide_text.h"

namespace temporaries {
namespace {

std::mutex lists;
std::vector<std::string> files, folders;

void Undo() {
  for (const std::string& file : files) DeleteFileW(Widened(file).c_str());
  for (const std::string& folder : folders) RemoveDirectoryW(Widened(folder).c_str());
}

BOOL WINAPI EndByConsoleEvent(DWORD) {
  {
    const std::lock_guard<std::mutex> held(lists);
    Undo();
    files.clear();
    folders.clear();
  }
  return FALSE;  // the next handler, Windows' own, ends the process
}

}  // namespace

void CatchEndingSignals() { SetConsoleCtrlHandler(EndByConsoleEvent, TRUE); }

bool MakeFolder(const std::string& prefix, std::string& folder, std::string& error) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[pick(seed)];
    const std::lock_guard<std::mutex> held(lists);
    if (CreateDirectoryW(Widened(name).c_str(), nullptr)) {
      folders.push_back(name);
      folder = name;
      return true;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  error = GetLastError() == ERROR_PATH_NOT_FOUND ? std::strerror(ENOENT) : std::strerror(EACCES);
  return false;
}

void AddFile(const std::string& path) {
  const std::lock_guard<std::mutex> held(lists);
  files.push_back(path);
}

void KeepFile(const std::string& path) {
  const std::lock_guard<std::mutex> held(lists);
  std::erase(files, path);
}

void RemoveAll() {
  const std::lock_guard<std::mutex> held(lists);
  Undo();
  files.clear();
  folders.clear();
}

}  // namespace temporaries
