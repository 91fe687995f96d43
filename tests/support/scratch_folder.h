// A fresh, empty folder that is the current one while it lives, so that a test's files
// never land in the build tree nor meet another test's; removed with all it holds.
#pragma once

#include <filesystem>
#include <string>

class ScratchFolder {
 public:
  // The folder is made under the system's temporary folder, named `prefix` and a
  // unique ending; in a child run started as a process of its own, the one named by
  // EMBERFOG_SCRATCH_FOLDER is taken instead, and left to the parent.
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();

  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  bool owned_ = true;
};
