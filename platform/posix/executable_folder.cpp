/*
 * The running program's folder, read from the /proc/self/exe link; empty when that read fails.
 */
#include "platform/common/executable_folder.h"

#include <filesystem>

std::string ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : executable.parent_path().string();
}
