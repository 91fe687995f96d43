// A PCM WAV file written as the samples come; its sizes are filled in at the end.
#pragma once

#include <cstdint>
#include <string>

#include "tools/capture/output_file.h"

class WavWriter {
 public:
  bool Open(const std::string& path, bool overwrite, uint32_t rate, uint16_t channels, uint16_t bitsPerSample);
  // Interleaved samples as the format has them: unsigned 8-bit or signed 16-bit
  // little-endian.
  bool Write(const void* bytes, size_t count);
  bool Close();

  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Error() const { return error_.empty() ? file_.Error() : error_; }

 private:
  OutputFile file_;
  uint32_t dataBytes_ = 0;
  std::string error_;
};
