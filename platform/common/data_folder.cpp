#include "platform/common/data_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/common/regular_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPictureFile = "emberfog.dat";
constexpr const char* kDataFiles[] = {"emberfog.dat", "emberfog.s3m"};
constexpr const char* kDefaultXdgDataDirs = "/usr/local/share:/usr/share";

struct DataFolder {
  std::string path;
  bool found = true;     // false: no candidate holds the picture file
};

std::optional<DataFolder> chosen;

// Any entry of that name counts, also one that cannot be opened: its open then fails
// with its own reason instead of a file from a later folder being taken silently.
bool Holds(const std::string& folder, const char* name) {
  struct stat entry{};
  return ::lstat((fs::path(folder) / name).c_str(), &entry) == 0;
}

std::string ExecutableFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.parent_path().string();
}

std::string CurrentFolder() {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? std::string("an unknown folder") : current.string();
}

bool IsDataFile(const char* name) {
  return std::any_of(std::begin(kDataFiles), std::end(kDataFiles),
                     [name](const char* data) { return std::strcmp(name, data) == 0; });
}

// The folders searched, in order, without repeats.
std::vector<std::string> DataFolderCandidates() {
  std::vector<std::string> folders;
  auto add = [&folders](const fs::path& folder) {
    if (folder.empty() || !folder.is_absolute()) return;  // relative XDG entries are ignored
    std::string normal = folder.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    if (std::find(folders.begin(), folders.end(), normal) == folders.end()) {
      folders.push_back(normal);
    }
  };
  add(CurrentFolder());
  const std::string executableFolder = ExecutableFolder();
  if (!executableFolder.empty()) {
    add(executableFolder);
    add(fs::path(executableFolder) / EMBERFOG_BIN_TO_DATA / "emberfog");
  }
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  const std::string dirs = xdg != nullptr && *xdg != '\0' ? xdg : kDefaultXdgDataDirs;
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) add(fs::path(dir) / "emberfog");
    start = end + 1;
  }
  if (folders.empty()) folders.push_back(".");
  return folders;
}

const DataFolder& Chosen() {
  if (chosen) return *chosen;
  const std::vector<std::string> candidates = DataFolderCandidates();
  for (const std::string& folder : candidates) {
    if (Holds(folder, kPictureFile)) {
      chosen = DataFolder{folder, true};
      return *chosen;
    }
  }
  chosen = DataFolder{std::string(), false};
  return *chosen;
}

std::string Joined(const std::vector<std::string>& folders) {
  std::string text;
  for (const std::string& folder : folders) text += (text.empty() ? "" : ", ") + folder;
  return text;
}

}  // namespace

void UseOnlyDataFolder(const std::string& folder) {
  chosen = DataFolder{fs::absolute(folder).lexically_normal().string(), true};
}

std::string DataFilePath(const char* name) {
  if (!IsDataFile(name)) return name;
  const DataFolder& folder = Chosen();
  if (folder.found) return (fs::path(folder.path) / name).string();
  // Without the pictures anywhere, the music is still taken where it is first found,
  // so that the run ends at the missing pictures, as it would have in one folder.
  for (const std::string& candidate : DataFolderCandidates()) {
    if (Holds(candidate, name)) return (fs::path(candidate) / name).string();
  }
  return std::string();
}

int OpenNamedFile(const char* name, const char** reason) {
  return OpenRegularFile(DataFilePath(name).c_str(), reason);
}

std::string LookedForIn(const char* name) {
  if (!IsDataFile(name)) return CurrentFolder();
  const DataFolder& folder = Chosen();
  return folder.found ? folder.path : Joined(DataFolderCandidates());
}
