// The capture's files on Windows: named in UTF-8, opened by their UTF-16 names, binary,
// not inherited by started programs.
#include "tools/capture/file_descriptors.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/windows/full_path.h"
#include "platform/windows/wide_text.h"
#include "tools/capture/windows/temporary_handles.h"

int CreateForWriting(const std::string& path, bool exclusive) {
  const int flags = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (exclusive ? _O_EXCL : _O_TRUNC);
  const int fd = _wopen(CallablePath(Widened(path)).c_str(), flags, _S_IREAD | _S_IWRITE);
  if (fd >= 0) temporaries::AddOpenFile(fd);
  return fd;
}

bool WriteWhole(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const unsigned piece = count > (1u << 30) ? (1u << 30) : unsigned(count);
    const int n = _write(fd, bytes, piece);
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    count -= size_t(n);
  }
  return true;
}

bool WriteWholeAt(int fd, uint64_t offset, const void* bytes, size_t count) {
  // Writes go on at the end afterwards, as with pwrite.
  const int64_t end = _lseeki64(fd, 0, SEEK_CUR);
  if (end < 0 || _lseeki64(fd, static_cast<int64_t>(offset), SEEK_SET) < 0) return false;
  const bool written = WriteWhole(fd, static_cast<const uint8_t*>(bytes), count);
  return _lseeki64(fd, end, SEEK_SET) >= 0 && written;
}

bool CloseDescriptor(int fd) {
  temporaries::ForgetOpenFile(fd);
  return _close(fd) == 0;
}
