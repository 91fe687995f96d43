#include "soundkit/module_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/common/data_folder.h"

namespace {

constexpr size_t kHeaderSize = 0x60;
constexpr size_t kInstrumentSize = 0x50;
constexpr size_t kPanTableSize = 32;
constexpr uint8_t kPanTablePresent = 252;
constexpr uint8_t kSkipMarker = 254;
constexpr uint8_t kEndMarker = 255;
constexpr uint8_t kSampledInstrument = 1;
constexpr uint8_t kSampleStereo = 2;
constexpr uint8_t kSample16Bit = 4;

uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

uint32_t Long(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

bool InstrumentFits(const std::vector<uint8_t>& bytes, size_t at) {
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

bool PatternFits(const std::vector<uint8_t>& bytes, size_t at) {
  if (at + 2 > bytes.size()) return false;
  const uint16_t packedLength = Word(bytes, at);  // counts its own two bytes
  return packedLength >= 2 && at + packedLength <= bytes.size();
}

}  // namespace

const char* ReadModuleFile(const char* fileName, std::vector<uint8_t>* bytes) {
  const std::string path = DataFilePath(fileName);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kModuleFileMissing;
    if (errno == EACCES) return "Access denied";
    return "Unable to open file";
  }
  bytes->clear();
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return "Unable to read file";
    }
    if (n == 0) break;
    bytes->insert(bytes->end(), chunk, chunk + n);
  }
  ::close(fd);
  return nullptr;
}

bool IsCompleteS3m(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kHeaderSize) return false;
  if (bytes[0x1C] != 0x1A || bytes[0x1D] != 16 || std::memcmp(&bytes[0x2C], "SCRM", 4) != 0) {
    return false;
  }
  const size_t orderCount = Word(bytes, 0x20);
  const size_t instrumentCount = Word(bytes, 0x22);
  const size_t patternCount = Word(bytes, 0x24);
  if (orderCount == 0 || orderCount > 256 || instrumentCount > 256 || patternCount > 256) return false;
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
    if (pointer != 0 && !InstrumentFits(bytes, size_t(pointer) * 16)) return false;
  }
  for (size_t i = 0; i < patternCount; ++i) {
    const uint16_t pointer = Word(bytes, patternPointers + 2 * i);  // 0: an empty pattern
    if (pointer != 0 && !PatternFits(bytes, size_t(pointer) * 16)) return false;
  }
  return true;
}
