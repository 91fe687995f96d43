/*
 * Reads a module file into memory and checks, before the player sees it, that an S3M image is
 * whole. ReadModuleFile opens the named file, refuses sizes beyond the largest module the format
 * can address, and reads it in pieces. IsCompleteS3m then walks the header's counts, the order
 * list and the paragraph pointers, and checks that every instrument's sample and every packed
 * pattern ends inside the bytes. Both rely on the little-endian Word and Long readers.
 */
#include "soundkit/module_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/common/data_folder.h"
#include "platform/common/file_problems.h"

namespace {

// The largest file an S3M module can fill: its last sample starts at most at the
// highest 24-bit paragraph and holds at most 64,000 frames of 16-bit stereo.
constexpr uint64_t kLargestS3m = uint64_t(0xFFFFFF) * 16 + 64000 * 4;

// Fixed record sizes and marker bytes of the S3M layout; every offset below counts from the file's
// first byte.
constexpr size_t kHeaderSize = 0x60;
constexpr size_t kInstrumentSize = 0x50;
constexpr size_t kPanTableSize = 32;
constexpr uint8_t kPanTablePresent = 252;
constexpr uint8_t kSkipMarker = 254;
constexpr uint8_t kEndMarker = 255;
constexpr uint8_t kSampledInstrument = 1;
constexpr uint8_t kSampleStereo = 2;
constexpr uint8_t kSample16Bit = 4;

uint16_t Word(std::span<const uint8_t> bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

uint32_t Long(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

// The 0x50-byte record must lie in the file. For a sampled instrument, the data starts at a 24-bit
// paragraph number times 16, with the high byte at 0x0D and the low word at 0x0E. It spans the
// length in frames, doubled for stereo and doubled again for 16 bits: 1000 frames of 16-bit stereo
// need 4000 bytes.
bool InstrumentFits(std::span<const uint8_t> bytes, size_t at) {
  if (at + kInstrumentSize > bytes.size()) return false;
  if (bytes[at] != kSampledInstrument) return true;  // no sample data to check
  const uint32_t length = Long(bytes, at + 0x10);
  if (length == 0) return true;
  const uint64_t start = (uint64_t(bytes[at + 0x0D]) << 16 | Word(bytes, at + 0x0E)) * 16;
  const uint8_t flags = bytes[at + 0x1F];
  uint64_t size = length;
  if (flags & kSampleStereo) size *= 2;
  if (flags & kSample16Bit) size *= 2;
  return start + size <= bytes.size();
}

bool PatternFits(std::span<const uint8_t> bytes, size_t at) {
  if (at + 2 > bytes.size()) return false;
  const uint16_t packedLength = Word(bytes, at);  // counts its own two bytes
  // A length below 2 cannot hold its own prefix and is refused; a pattern may end exactly at the
  // file's last byte.
  return packedLength >= 2 && at + packedLength <= bytes.size();
}

}  // namespace

const char* ReadModuleFile(const char* fileName, std::vector<uint8_t>* bytes, const char** reason) {
  const int fd = OpenNamedFile(fileName, reason);
  if (fd < 0) {
    // The failure text is chosen from errno as OpenNamedFile left it.
    if (errno == ENOENT || errno == ENOTDIR) return "File does not exist";
    if (errno == EACCES || errno == EPERM) return "Access denied";
    return "Unable to open file";
  }
  struct stat file {};
  // The limit works out to 0xFFFFFF * 16 + 256000 = 268,691,440 bytes. A larger file, or one whose
  // size cannot be read, is refused before any memory is allocated.
  if (::fstat(fd, &file) != 0 || uint64_t(file.st_size) > kLargestS3m) {
    ::close(fd);
    *reason = "is larger than an S3M module can be";
    return "Invalid module file";
  }
  bytes->clear();
  try {
    bytes->resize(size_t(file.st_size));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    *reason = "no memory for the whole file";
    return "Out of conventional memory";
  }
  // Up to the size the file had when it was opened; what it grows by later is not
  // looked at.
  // Read in pieces of at most 1 GiB: Windows' read takes an unsigned int count.
  constexpr size_t kLargestPiece = size_t(1) << 30;
  size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t n = ::read(fd, bytes->data() + done, unsigned(std::min(bytes->size() - done, kLargestPiece)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = ReadFailureReason(errno);
      ::close(fd);
      return "Unable to read file";
    }
    // The file ended before its stat size, so it shrank while being read; the vector is cut down
    // to what was actually read.
    if (n == 0) break;
    done += size_t(n);
  }
  bytes->resize(done);
  ::close(fd);
  return nullptr;
}

bool IsCompleteS3m(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) return false;
  if (bytes[0x1C] != 0x1A || bytes[0x1D] != 16 || std::memcmp(&bytes[0x2C], "SCRM", 4) != 0) {
    return false;
  }
  const size_t orderCount = Word(bytes, 0x20);
  const size_t instrumentCount = Word(bytes, 0x22);
  const size_t patternCount = Word(bytes, 0x24);
  if (orderCount == 0 || orderCount > 256 || instrumentCount > 256 || patternCount > 256) return false;
  // The tables follow the header in turn. With 10 orders, 5 instruments and 4 patterns, instrument
  // pointers start at 106, pattern pointers at 116, and the tables end at 124, or at 156 with the
  // pan table.
  const size_t instrumentPointers = kHeaderSize + orderCount;
  const size_t patternPointers = instrumentPointers + 2 * instrumentCount;
  size_t end = patternPointers + 2 * patternCount;
  if (bytes[0x35] == kPanTablePresent) end += kPanTableSize;
  if (end > bytes.size()) return false;

  for (size_t i = 0; i < orderCount; ++i) {
    const uint8_t entry = bytes[kHeaderSize + i];
    if (entry >= patternCount && entry != kSkipMarker && entry != kEndMarker) return false;
  }
  for (size_t i = 0; i < instrumentCount; ++i) {
    const uint16_t pointer = Word(bytes, instrumentPointers + 2 * i);
    // Pointers count 16-byte paragraphs; a pointer of 0 means no record and is accepted.
    if (pointer != 0 && !InstrumentFits(bytes, size_t(pointer) * 16)) return false;
  }
  for (size_t i = 0; i < patternCount; ++i) {
    const uint16_t pointer = Word(bytes, patternPointers + 2 * i);  // 0: an empty pattern
    if (pointer != 0 && !PatternFits(bytes, size_t(pointer) * 16)) return false;
  }
  return true;
}
