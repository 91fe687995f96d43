/*
 * Puts a finished file under its final name, by a link or a rename where the system allows, else
 * by copying its bytes into an OutputFile.
 */
#include "tools/capture/file_placement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "tools/capture/output_file.h"

bool CopyWholeFile(const std::string& from, OutputFile& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::vector<uint8_t> piece(1 << 20);
  ssize_t n = 0;
  while ((n = ::read(in, piece.data(), piece.size())) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || !to.Write(piece.data(), size_t(n))) break;
  }
  ::close(in);
  // Only reaching the end of the file leaves n at 0; a read error or a failed Write breaks out
  // with n nonzero.
  return n == 0;
}

// A new link, or with `overwrite` a rename over a regular file.
bool MoveIntoPlace(const std::string& from, const std::string& to, bool overwrite) {
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) {
    return overwrite && S_ISREG(existing.st_mode) && ::rename(from.c_str(), to.c_str()) == 0;
  }
  return ::link(from.c_str(), to.c_str()) == 0;
}
