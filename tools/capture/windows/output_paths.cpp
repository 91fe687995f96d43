// Where the capture's outputs go on Windows: names in UTF-8, with either slash, looked
// at and made by their UTF-16 names, each failure named by Windows' own error.
#include "tools/capture/output_paths.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/windows/wide_text.h"
#include "tools/capture/windows/system_handles.h"

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::string& utf8) { return fs::path(Widened(utf8)); }
std::string TextOf(const fs::path& path) { return Narrowed(path.wstring()); }

bool IsMissing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

const char kFolderSeparator[] = "\\";

std::string FolderOf(const std::string& path) { return TextOf(PathOf(path).parent_path()); }

std::string NameOf(const std::string& path) { return TextOf(PathOf(path).filename()); }

std::string Resolved(const std::string& path) {
  std::error_code error;
  const fs::path full = fs::weakly_canonical(PathOf(path), error);
  return error ? path : TextOf(full);
}

bool MakeAbsolute(std::string& path, std::string& error) {
  if (path.empty() || PathOf(path).is_absolute()) return true;
  std::error_code failed;
  const fs::path here = fs::current_path(failed);
  if (failed) {
    error = "cannot write " + path + ": the current folder cannot be found (" + failed.message() + ")";
    return false;
  }
  path = TextOf(here / PathOf(path));
  return true;
}

// A link's attributes are those of the link; one to a folder is marked a folder too,
// so following it changes nothing these checks ask.
PathKind KindOf(const std::string& path, bool, std::string& reason) {
  const DWORD attributes = GetFileAttributesW(Widened(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    reason = ReasonOf(error);
    return IsMissing(error) ? PathKind::kNothing : PathKind::kUnknown;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
  return attributes & FILE_ATTRIBUTE_DEVICE ? PathKind::kOther : PathKind::kFile;
}

// The file's own read-only attribute: Windows' "not writable".
std::string WhyNotWritable(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widened(path).c_str());
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return readOnly ? std::strerror(EACCES) : std::string();
}

// A folder's attributes do not say whether files can be made in it (its access list
// does): a file is made there and removed at once.
std::string WhyNoNewFile(const std::string& folder) {
  const DWORD attributes = GetFileAttributesW(Widened(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ReasonOf(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::strerror(ENOTDIR);
  const std::wstring probe =
      (PathOf(folder) / (L".emberfog-write-check-" + std::to_wstring(GetCurrentProcessId()))).wstring();
  OwnedHandle made;
  made.handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (made.handle != INVALID_HANDLE_VALUE) return std::string();
  const DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS ? std::string() : ReasonOf(error);
}

bool MakeFolders(const std::string& folder, std::string& part, std::string& reason) {
  const fs::path whole = PathOf(folder);
  fs::path made = whole.root_path();
  for (const fs::path& name : whole.relative_path()) {
    made /= name;
    if (CreateDirectoryW(made.c_str(), nullptr)) continue;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(made.c_str());
    if (error == ERROR_ALREADY_EXISTS ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
      continue;
    }
    part = TextOf(made);
    reason = ReasonOf(error);
    return false;
  }
  return true;
}

bool NamesIn(const std::string& folder, std::vector<std::string>& names, std::string& reason) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((PathOf(folder) / L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    reason = ReasonOf(GetLastError());
    return false;
  }
  do {
    names.push_back(Narrowed(found.cFileName));
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error == ERROR_NO_MORE_FILES) return true;
  reason = ReasonOf(error);
  return false;
}
