// Where the capture's outputs go on Windows: names in UTF-8, with either slash, checked
// and made through the file system library by their UTF-16 names.
#include "tools/capture/output_names.h"

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/windows/wide_text.h"

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::string& utf8) { return fs::path(Widened(utf8)); }
std::string TextOf(const fs::path& path) { return Narrowed(path.wstring()); }

std::string CannotWrite(const std::string& path, const std::error_code& error) {
  return "cannot write " + path + ": " + std::strerror(error.value());
}

// The file's own read-only attribute: Windows' "not writable".
bool IsReadOnly(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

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

bool CheckOutputName(const std::string& path, bool overwrite, std::string& error) {
  std::error_code failed;
  const fs::file_status status = fs::symlink_status(PathOf(path), failed);
  if (fs::exists(status)) {
    if (!overwrite) {
      error = path + " exists; --force overwrites it";
      return false;
    }
    if (fs::is_directory(fs::status(PathOf(path), failed))) {
      error = CannotWrite(path, std::make_error_code(std::errc::is_a_directory));
      return false;
    }
    if (IsReadOnly(PathOf(path))) {
      error = CannotWrite(path, std::make_error_code(std::errc::permission_denied));
      return false;
    }
    return true;
  }
  if (failed && failed != std::errc::no_such_file_or_directory) {
    error = CannotWrite(path, failed);
    return false;
  }
  if (!fs::is_directory(PathOf(FolderOf(path)), failed)) {
    error = CannotWrite(path, std::make_error_code(std::errc::no_such_file_or_directory));
    return false;
  }
  return true;
}

bool PrepareFrameFolder(const std::string& folder, uint64_t lastFrame, bool overwrite,
                        std::string& error) {
  std::error_code failed;
  const fs::path where = PathOf(folder);
  fs::create_directories(where, failed);
  if (failed && !fs::exists(where)) {
    error = "cannot make the folder " + folder + ": " + failed.message();
    return false;
  }
  if (!fs::is_directory(where, failed)) {
    error = "cannot write " + folder + ": not a folder";
    return false;
  }
  if (overwrite) return true;
  for (const fs::directory_entry& entry : fs::directory_iterator(where, failed)) {
    uint64_t frame = 0;
    const std::string name = TextOf(entry.path().filename());
    if (FrameOfName(name, frame) && frame <= lastFrame) {
      error = folder + "/" + name + " exists; --force overwrites the frames";
      return false;
    }
  }
  if (failed) {
    error = "cannot read the folder " + folder + ": " + failed.message();
    return false;
  }
  return true;
}
