// DOS file services for reading, on POSIX file descriptors.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/common/data_folder.h"
#include "platform/common/file_problems.h"
#include "platform/pc.h"

namespace {

// DOS handles 0 to 4 belong to the standard devices; the program's files follow.
constexpr int kHandleBias = 5;

const char* lastFileError = "no error";

// Example: descriptor 3 becomes DOS handle 8 when opened, and handle 8 maps back to descriptor 3
// here.
int Descriptor(uint16_t handle) { return int(handle) - kHandleBias; }

}  // namespace

bool DosOpenFile(const char* name, uint16_t* handle) {
  const int fd = OpenNamedFile(name, &lastFileError);
  if (fd < 0) return false;
  // A descriptor that would not fit a 16-bit handle after the bias is closed at once, so it is not
  // left open without a handle.
  if (fd + kHandleBias > 0xFFFF) {
    ::close(fd);
    lastFileError = "too many files are open";
    return false;
  }
  *handle = uint16_t(fd + kHandleBias);
  return true;
}

bool DosSeekFile(uint16_t handle, uint32_t offset) {
  const off_t at = ::lseek(Descriptor(handle), off_t(offset), SEEK_SET);
  if (at < 0) lastFileError = ReadFailureReason(errno);
  // Success only when the position reached is exactly the offset asked for; lastFileError is set
  // only when lseek itself fails.
  return at == off_t(offset);
}

bool DosReadFile(uint16_t handle, void* destination, uint16_t count, uint16_t* bytesRead) {
  auto* to = static_cast<uint8_t*>(destination);
  uint16_t done = 0;
  // Loops because read may deliver fewer bytes than asked. A signal interruption is retried, and
  // end of file stops with the bytes read so far.
  while (done < count) {
    const ssize_t n = ::read(Descriptor(handle), to + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      lastFileError = ReadFailureReason(errno);
      *bytesRead = done;
      return false;
    }
    if (n == 0) break;  // end of file: a short read, not an error
    done = uint16_t(done + n);
  }
  *bytesRead = done;
  return true;
}

bool DosCloseFile(uint16_t handle) {
  if (::close(Descriptor(handle)) == 0) return true;
  lastFileError = ReadFailureReason(errno);
  return false;
}

const char* DosLastFileError() { return lastFileError; }

void DosSetDataFiles(const char* const* names, int count) { UseDataFiles(names, count); }

const char* DosFileFolder(const char* name) {
  // The returned pointer is into this static string, so each call overwrites the text that the
  // previous call returned.
  static std::string folder;
  folder = LookedForIn(name);
  return folder.c_str();
}
