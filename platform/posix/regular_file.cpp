#include "platform/common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/common/file_problems.h"

namespace {

const char* KindOfNonRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISCHR(mode)) return "is a character device, not a file";
  if (S_ISBLK(mode)) return "is a block device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

// A link to nothing reads as more than "not found". Leaves errno as it found it: the
// caller tells the kinds of failure apart by it.
const char* OpenFailureReasonOf(const char* name, int error) {
  if (error != ENOENT) return OpenFailureReason(error);
  const int saved = errno;
  struct stat link {};
  const bool dangling = ::lstat(name, &link) == 0 && S_ISLNK(link.st_mode);
  errno = saved;
  return dangling ? "is a symbolic link to something that does not exist" : OpenFailureReason(error);
}

}  // namespace

int OpenRegularFile(const char* name, const char** reason) {
  // Looked at before the open, so that no device and no FIFO is ever opened; looked at
  // again after it, in case the name was changed in between.
  struct stat seen {};
  if (::stat(name, &seen) != 0) {
    *reason = OpenFailureReasonOf(name, errno);
    return -1;
  }
  if (!S_ISREG(seen.st_mode)) {
    *reason = KindOfNonRegular(seen.st_mode);
    errno = S_ISDIR(seen.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  int fd;
  while ((fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) < 0 && errno == EINTR) {
  }
  if (fd < 0) {
    *reason = OpenFailureReasonOf(name, errno);
    return -1;
  }
  if (::fstat(fd, &seen) != 0 || !S_ISREG(seen.st_mode)) {
    *reason = KindOfNonRegular(seen.st_mode);
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  // A regular file's reads never wait; the flag was for the open alone.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
