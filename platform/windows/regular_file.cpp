// Opening a file to read it on Windows: the name is UTF-8, opened as UTF-16, in binary
// mode; folders and devices (NUL, CON) are refused before they are opened.
#include "platform/common/regular_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/common/file_problems.h"
#include "platform/windows/wide_text.h"

namespace {

const char* KindOfNonRegular(unsigned mode) {
  if ((mode & _S_IFMT) == _S_IFDIR) return "is a folder, not a file";
  if ((mode & _S_IFMT) == _S_IFCHR) return "is a character device, not a file";
  if ((mode & _S_IFMT) == _S_IFIFO) return "is a FIFO, not a file";
  return "is not a regular file";
}

}  // namespace

int OpenRegularFile(const char* name, const char** reason) {
  const std::wstring wide = Widened(name, std::strlen(name));
  struct _stat64 seen {};
  if (wide.empty() || _wstat64(wide.c_str(), &seen) != 0) {
    if (wide.empty()) errno = ENOENT;
    *reason = OpenFailureReason(errno);
    return -1;
  }
  if ((seen.st_mode & _S_IFMT) != _S_IFREG) {
    *reason = KindOfNonRegular(seen.st_mode);
    errno = (seen.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : EINVAL;
    return -1;
  }
  const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    *reason = OpenFailureReason(errno);
    return -1;
  }
  if (_fstat64(fd, &seen) != 0 || (seen.st_mode & _S_IFMT) != _S_IFREG) {
    *reason = KindOfNonRegular(seen.st_mode);
    _close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}
