// A PCM WAV file written as the samples come; its sizes are filled in at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Open(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bitsPerSample);
  // Interleaved samples as the format has them: unsigned 8-bit or signed 16-bit
  // little-endian.
  bool Write(const void* bytes, size_t count);
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  uint32_t dataBytes_ = 0;
};
