// Where the capture's outputs go on a POSIX system: absolute names, looked at and made
// with the system's own calls, so that each failure carries its own reason.
#include "tools/capture/output_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

const char kFolderSeparator[] = "/";

// On an absolute name the last slash ends the folder: "/a/b/c.mp4" gives "/a/b", and "/c.mp4", its
// slash at 0, gives the root "/".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// npos plus one wraps to 0, so a name with no slash comes back whole; "/a/b/c.mp4" gives "c.mp4".
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// An output often does not exist yet: then its folder is resolved and the name put back, so
// "/tmp/link/new.mp4" becomes the link's target plus "/new.mp4". Failing that too, the name comes
// back as given.
std::string Resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> full(::realpath(path.c_str(), nullptr), &std::free);
  if (full) return full.get();
  full.reset(::realpath(FolderOf(path).c_str(), nullptr));
  return full ? std::string(full.get()) + "/" + NameOf(path) : path;
}

// The file system's names are compared byte for byte: the resolved name is the file's.
std::string FileIdentity(const std::string& path) { return Resolved(path); }

bool MakeAbsolute(std::string& path, std::string& error) {
  if (path.empty() || path.front() == '/') return true;
  std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
  if (!here) {
    error = "cannot write " + path + ": the current folder cannot be found (" + std::strerror(errno) + ")";
    return false;
  }
  path = std::string(here.get()) + "/" + path;
  return true;
}

PathKind KindOf(const std::string& path, bool followLinks, std::string& reason) {
  struct stat status;
  if ((followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0) {
    reason = std::strerror(errno);
    // Only an absent name is kNothing; any other failure, such as ENOTDIR or ENAMETOOLONG, is
    // kUnknown with its reason.
    return errno == ENOENT ? PathKind::kNothing : PathKind::kUnknown;
  }
  if (S_ISREG(status.st_mode)) return PathKind::kFile;
  return S_ISDIR(status.st_mode) ? PathKind::kFolder : PathKind::kOther;
}

std::string WhyNotWritable(const std::string& path) {
  // ENOENT: a link to nothing, which writing makes.
  return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT ? std::string() : std::strerror(errno);
}

std::string WhyNoNewFile(const std::string& folder) {
  struct stat status;
  // stat comes first, so a missing folder reports its own error; making an entry in a folder takes
  // both write and search (X_OK) permission.
  if (::stat(folder.c_str(), &status) != 0 || ::access(folder.c_str(), W_OK | X_OK) != 0) {
    return std::strerror(errno);
  }
  return std::string();
}

bool MakeFolders(const std::string& folder, std::string& part, std::string& reason) {
  // The search starts past the leading slash, so "/a/b" makes "/a" and then "/a/b"; EEXIST passes,
  // so folders already there are walked through.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      reason = std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

// Each entry is appended to whatever `names` already holds, in the order readdir gives them.
bool NamesIn(const std::string& folder, std::vector<std::string>& names, std::string& reason) {
  struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
  };
  std::unique_ptr<DIR, CloseFolder> entries(::opendir(folder.c_str()));
  if (!entries) {
    reason = std::strerror(errno);
    return false;
  }
  while (const dirent* entry = ::readdir(entries.get())) names.push_back(entry->d_name);
  return true;
}
