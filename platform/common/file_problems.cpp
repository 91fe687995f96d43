/*
 * Turns error numbers into the port's words for file failures, falling back to strerror's text for
 * any number not named here. It also builds the one-line report that names the file, where it was
 * looked for, and why it failed.
 */
#include "platform/common/file_problems.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/common/data_folder.h"

const char* OpenFailureReason(int error) {
  switch (error) {
    case ENOENT: return "not found";
    case ENOTDIR: return "not found (a part of its path is not a folder)";
    case EACCES:
    case EPERM: return "permission denied";
    case ELOOP: return "is a loop of symbolic links";
    case ENAMETOOLONG: return "its name is too long";
    case EMFILE:
    case ENFILE: return "too many files are open";
    case ENOMEM: return "out of memory";
    default: return std::strerror(error);
  }
}

const char* ReadFailureReason(int error) {
  switch (error) {
    case EISDIR: return "is a folder, not a file";
    case EIO: return "an input/output error of the device";
    case EINVAL: return "the file cannot be read at that offset";
    default: return std::strerror(error);
  }
}

void DescribeFileProblem(char* line, unsigned size, const char* name, const char* reason) {
  // A bare name goes through the data-folder search, so the report adds LookedForIn's folder or
  // folders; a name with any folder part is reported as given.
  if (std::filesystem::path(name).has_parent_path()) {
    std::snprintf(line, size, "%s: %s", name, reason);
  } else {
    std::snprintf(line, size, "%s (looked for in %s): %s", name, LookedForIn(name).c_str(), reason);
  }
}
