#include "tools/capture/wav_writer.h"

namespace {

void PutLe(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, uint32_t rate, uint16_t channels,
                     uint16_t bitsPerSample) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  const uint16_t blockAlign = uint16_t(channels * bitsPerSample / 8);
  uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0};
  PutLe(header + 22, channels, 2);
  PutLe(header + 24, rate, 4);
  PutLe(header + 28, rate * blockAlign, 4);
  PutLe(header + 32, blockAlign, 2);
  PutLe(header + 34, bitsPerSample, 2);
  header[36] = 'd';
  header[37] = 'a';
  header[38] = 't';
  header[39] = 'a';
  return std::fwrite(header, 1, sizeof header, file_) == sizeof header;
}

bool WavWriter::Write(const void* bytes, size_t count) {
  dataBytes_ += uint32_t(count);
  return std::fwrite(bytes, 1, count, file_) == count;
}

bool WavWriter::Close() {
  if (file_ == nullptr) return true;
  uint8_t size[4];
  bool ok = std::fseek(file_, 4, SEEK_SET) == 0;
  PutLe(size, 36 + dataBytes_, 4);
  ok = ok && std::fwrite(size, 1, 4, file_) == 4 && std::fseek(file_, 40, SEEK_SET) == 0;
  PutLe(size, dataBytes_, 4);
  ok = ok && std::fwrite(size, 1, 4, file_) == 4;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}
