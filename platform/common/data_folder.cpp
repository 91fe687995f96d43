#include "platform/common/data_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/common/executable_folder.h"
#include "platform/common/path_text.h"
#include "platform/common/regular_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultXdgDataDirs = "/usr/local/share:/usr/share";

struct DataFolder {
  std::string path;
  bool found = true;  // false: no candidate holds the first data file
};

std::vector<std::string> dataFiles;
std::optional<DataFolder> chosen;

// Any entry of that name counts, also one that cannot be opened: its open then fails
// with its own reason instead of a file from a later folder being taken silently.
bool Holds(const std::string& folder, const char* name) {
  std::error_code error;
  return fs::exists(fs::symlink_status(PathOfText(folder) / name, error));
}

std::string CurrentFolder() {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? std::string("an unknown folder") : TextOfPath(current);
}

bool IsDataFile(const char* name) { return std::find(dataFiles.begin(), dataFiles.end(), name) != dataFiles.end(); }

// The folders searched for the data files, in order, without repeats:
//   1. the current folder, where the DOS program read them;
//   2. the folder of the executable;
//   3. the installed data folder, share/emberfog under the prefix the executable is
//      installed in (found from the executable's own place, so a moved or unpacked
//      installation still finds its files);
//   4. each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share), + /emberfog.
// The programs' help texts and manual pages tell this order too: they change with it.
std::vector<std::string> DataFolderCandidates() {
  std::vector<std::string> folders;
  auto add = [&folders](const fs::path& folder) {
    if (folder.empty() || !folder.is_absolute()) return;  // relative XDG entries are ignored
    std::string normal = TextOfPath(folder.lexically_normal());
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    if (std::find(folders.begin(), folders.end(), normal) == folders.end()) {
      folders.push_back(normal);
    }
  };
  add(PathOfText(CurrentFolder()));
  const std::string executableFolder = ExecutableFolder();
  if (!executableFolder.empty()) {
    add(PathOfText(executableFolder));
    add(PathOfText(executableFolder) / EMBERFOG_BIN_TO_DATA / "emberfog");
  }
  const char* xdg = std::getenv("XDG_DATA_DIRS");
  const std::string dirs = xdg != nullptr && *xdg != '\0' ? xdg : kDefaultXdgDataDirs;
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) add(PathOfText(dir) / "emberfog");
    start = end + 1;
  }
  if (folders.empty()) folders.push_back(".");
  return folders;
}

const DataFolder& Chosen() {
  if (chosen) return *chosen;
  const std::vector<std::string> candidates = DataFolderCandidates();
  for (const std::string& folder : candidates) {
    if (Holds(folder, dataFiles.front().c_str())) {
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

void UseDataFiles(const char* const* names, int count) { dataFiles.assign(names, names + count); }

void UseOnlyDataFolder(const std::string& folder) { chosen = DataFolder{AbsolutePathText(folder), true}; }

std::string DataFilePath(const char* name) {
  if (!IsDataFile(name)) return name;
  const DataFolder& folder = Chosen();
  if (folder.found) return TextOfPath(PathOfText(folder.path) / name);
  // Without the first file anywhere, the others are still taken where they are first
  // found, so that the run ends at that missing file, as it would have in one folder.
  for (const std::string& candidate : DataFolderCandidates()) {
    if (Holds(candidate, name)) return TextOfPath(PathOfText(candidate) / name);
  }
  return std::string();
}

int OpenNamedFile(const char* name, const char** reason) { return OpenRegularFile(DataFilePath(name).c_str(), reason); }

std::string LookedForIn(const char* name) {
  if (!IsDataFile(name)) return CurrentFolder();
  const DataFolder& folder = Chosen();
  return folder.found ? folder.path : Joined(DataFolderCandidates());
}
