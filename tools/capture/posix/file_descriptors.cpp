/*
 * Writes outputs through raw POSIX descriptors: a file made new or truncated, bytes written in
 * order or at an offset, then closed. Each failure leaves its cause in errno for the caller to
 * report.
 */
#include "tools/capture/file_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int CreateForWriting(const std::string& path, bool exclusive) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY;
  // O_EXCL also refuses a symbolic link, even one that points nowhere.
  return ::open(path.c_str(), kFlags | (exclusive ? O_EXCL : O_TRUNC), 0666);
}

bool WriteWhole(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so EIO gives the caller a reason to show.
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    count -= size_t(n);
  }
  return true;
}

bool WriteWholeAt(int fd, uint64_t offset, const void* bytes, size_t count) {
  const ssize_t n = ::pwrite(fd, bytes, count, off_t(offset));
  if (n == ssize_t(count)) return true;
  if (n >= 0) errno = EIO;
  return false;
}

bool CloseDescriptor(int fd) { return ::close(fd) == 0; }
