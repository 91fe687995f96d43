/*
 * Writes a PCM WAV file as samples arrive. Open writes the 44-byte header with both sizes left
 * zero. Write appends samples and counts them. Close fills in the RIFF size at byte 4 and the data
 * size at byte 40.
 */
#include "tools/capture/wav_writer.h"

namespace {

// The RIFF sizes are 32 bits: the samples end where the header's size would wrap.
constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kMostDataBytes = UINT32_MAX - (kHeaderBytes - 8);

void PutLe(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

bool WavWriter::Open(const std::string& path, bool overwrite, uint32_t rate, uint16_t channels,
                     uint16_t bitsPerSample) {
  if (!file_.Create(path, overwrite)) return false;
  // Bytes per sample frame: 2 channels of 16 bits give 4, so 44100 Hz gives a byte rate of 176400.
  const uint16_t blockAlign = uint16_t(channels * bitsPerSample / 8);
  uint8_t header[kHeaderBytes] = {'R', 'I', 'F', 'F', 0,   0,  0, 0, 'W', 'A', 'V',
                                  'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,   1,   0};
  PutLe(header + 22, channels, 2);
  PutLe(header + 24, rate, 4);
  PutLe(header + 28, rate * blockAlign, 4);
  PutLe(header + 32, blockAlign, 2);
  PutLe(header + 34, bitsPerSample, 2);
  header[36] = 'd';
  header[37] = 'a';
  header[38] = 't';
  header[39] = 'a';
  return file_.Write(header, sizeof header);
}

bool WavWriter::Write(const void* bytes, size_t count) {
  // Compared by subtraction so dataBytes_ + count cannot wrap; a refused write keeps only the
  // first message.
  if (count > kMostDataBytes - dataBytes_) {
    if (error_.empty()) error_ = "cannot write " + file_.Path() + ": a WAV file holds at most 4 GiB";
    return false;
  }
  dataBytes_ += uint32_t(count);
  return file_.Write(bytes, count);
}

bool WavWriter::Close() {
  if (!file_.IsOpen()) return error_.empty() && file_.Error().empty();
  uint8_t size[4];
  // The RIFF size counts everything after its own first 8 bytes: 36 + dataBytes_.
  PutLe(size, kHeaderBytes - 8 + dataBytes_, 4);
  bool ok = file_.WriteAt(4, size, 4);
  PutLe(size, dataBytes_, 4);
  ok = ok && file_.WriteAt(40, size, 4);
  return file_.Close() && ok && error_.empty();
}
