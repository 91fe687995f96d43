// Where the capture's outputs go on a POSIX system: absolute names, checked and made
// with the system's own calls, so that each failure carries its own reason.
#include "tools/capture/output_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::string CannotWrite(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string Resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> full(::realpath(path.c_str(), nullptr), &std::free);
  if (full) return full.get();
  full.reset(::realpath(FolderOf(path).c_str(), nullptr));
  return full ? std::string(full.get()) + "/" + NameOf(path) : path;
}

bool MakeAbsolute(std::string& path, std::string& error) {
  if (path.empty() || path.front() == '/') return true;
  std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
  if (!here) {
    error = "cannot write " + path + ": the current folder cannot be found (" +
            std::strerror(errno) + ")";
    return false;
  }
  path = std::string(here.get()) + "/" + path;
  return true;
}

bool CheckOutputName(const std::string& path, bool overwrite, std::string& error) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0) {
    if (!overwrite) {
      error = path + " exists; --force overwrites it";
      return false;
    }
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      error = CannotWrite(path, EISDIR);
      return false;
    }
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) {  // ENOENT: a dangling link
      error = CannotWrite(path, errno);
      return false;
    }
    return true;
  }
  if (errno != ENOENT) {  // a name too long, a loop of links, a file where a folder should be
    error = CannotWrite(path, errno);
    return false;
  }
  const std::string folder = FolderOf(path);
  if (::stat(folder.c_str(), &status) != 0 || ::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = CannotWrite(path, errno);
    return false;
  }
  return true;
}

bool PrepareFrameFolder(const std::string& folder, uint64_t lastFrame, bool overwrite,
                        std::string& error) {
  // Each missing folder on the way is made in turn, as mkdir -p does.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      error = "cannot make the folder " + part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat status;
  if (::stat(folder.c_str(), &status) != 0) {
    error = CannotWrite(folder, errno);
    return false;
  }
  // Before the access check: a file's missing x bit would read as "Permission denied".
  if (!S_ISDIR(status.st_mode)) {
    error = "cannot write " + folder + ": not a folder";
    return false;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = CannotWrite(folder, errno);
    return false;
  }
  if (overwrite) return true;
  struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
  };
  std::unique_ptr<DIR, CloseFolder> entries(::opendir(folder.c_str()));
  if (!entries) {
    error = "cannot read the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  while (const dirent* entry = ::readdir(entries.get())) {
    uint64_t frame = 0;
    if (FrameOfName(entry->d_name, frame) && frame <= lastFrame) {
      error = folder + "/" + entry->d_name + " exists; --force overwrites the frames";
      return false;
    }
  }
  return true;
}

