#include "tests/support/scratch_folder.h"

#include <cstdlib>
#include <random>
#include <system_error>

ScratchFolder::ScratchFolder(const std::string& prefix) {
  previous_ = std::filesystem::current_path();
  // A child run that is a process of its own (Windows) works in its parent's folder.
  if (const char* parents = std::getenv("EMBERFOG_SCRATCH_FOLDER"); parents != nullptr && *parents != '\0') {
    path_ = parents;
    owned_ = false;
    std::filesystem::current_path(path_);
    return;
  }
  // create_directory says whether it made the folder: a name already taken is tried anew.
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  for (;;) {
    std::string name = prefix + "-";
    for (int i = 0; i < 8; ++i) name += kLetters[pick(seed)];
    if (std::filesystem::create_directory(temporary / name)) {
      path_ = temporary / name;
      break;
    }
  }
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  // A destructor must not throw: a folder left behind is no reason to end the tests.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  if (owned_) std::filesystem::remove_all(path_, ignored);
}
