#include "tests/music/test_module.h"

#include <fstream>

namespace {

constexpr size_t kHeaderSize = 0x60;
constexpr size_t kInstrumentSize = 0x50;
constexpr uint32_t kSampleLength = 64;

void PutWord(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = uint8_t(value);
  out[at + 1] = uint8_t(value >> 8);
}

void PutLong(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

void PadToParagraph(std::vector<uint8_t>& out) {
  while (out.size() % 16 != 0) out.push_back(0);
}

std::vector<uint8_t> PackPattern(const TestPattern& pattern) {
  std::vector<uint8_t> data = {0, 0};  // packed length, filled in below
  for (uint8_t row = 0; row < 64; ++row) {
    for (const TestCell& cell : pattern.cells) {
      if (cell.row != row) continue;
      uint8_t what = cell.channel & 31;
      if (cell.note != 255) what |= 32;
      if (cell.command != 0) what |= 128;
      data.push_back(what);
      if (cell.note != 255) {
        data.push_back(cell.note);
        data.push_back(cell.instrument);
      }
      if (cell.command != 0) {
        data.push_back(cell.command);
        data.push_back(cell.info);
      }
    }
    data.push_back(0);
  }
  PutWord(data, 0, uint16_t(data.size()));
  return data;
}

}  // namespace

TestCell NoteAt(uint8_t row) {
  TestCell cell;
  cell.row = row;
  cell.note = 0x50;
  cell.instrument = 1;
  return cell;
}

std::vector<uint8_t> EncodeS3m(const TestModule& module) {
  const uint16_t orderCount = uint16_t(module.orders.size());
  const uint16_t patternCount = uint16_t(module.patterns.size());
  std::vector<uint8_t> out(kHeaderSize, 0);
  const char title[] = "kit test";
  for (size_t i = 0; i + 1 < sizeof title; ++i) out[i] = uint8_t(title[i]);
  out[0x1C] = 0x1A;
  out[0x1D] = 16;  // S3M
  PutWord(out, 0x20, orderCount);
  PutWord(out, 0x22, 1);  // one instrument
  PutWord(out, 0x24, patternCount);
  PutWord(out, 0x28, 0x1320);  // Scream Tracker 3.20
  PutWord(out, 0x2A, 2);       // unsigned samples
  out[0x2C] = 'S';
  out[0x2D] = 'C';
  out[0x2E] = 'R';
  out[0x2F] = 'M';
  out[0x30] = 64;  // global volume
  out[0x31] = module.speed;
  out[0x32] = module.tempo;
  out[0x33] = 0x80 | 48;  // stereo, master volume
  for (int c = 0; c < 32; ++c) out[0x40 + c] = c < 2 ? uint8_t(c * 8) : 255;
  out.insert(out.end(), module.orders.begin(), module.orders.end());
  const size_t instrumentPointer = out.size();
  out.resize(out.size() + 2 + 2 * size_t(patternCount), 0);
  PadToParagraph(out);

  const size_t instrument = out.size();
  PutWord(out, instrumentPointer, uint16_t(instrument / 16));
  out.resize(instrument + kInstrumentSize, 0);
  out[instrument] = 1;  // sampled instrument
  PutLong(out, instrument + 0x10, kSampleLength);
  PutLong(out, instrument + 0x14, 0);
  PutLong(out, instrument + 0x18, kSampleLength);
  out[instrument + 0x1C] = 64;  // volume
  out[instrument + 0x1F] = 1;   // looped
  PutLong(out, instrument + 0x20, 8363);
  out[instrument + 0x4C] = 'S';
  out[instrument + 0x4D] = 'C';
  out[instrument + 0x4E] = 'R';
  out[instrument + 0x4F] = 'S';

  for (uint16_t p = 0; p < patternCount; ++p) {
    PadToParagraph(out);
    PutWord(out, instrumentPointer + 2 + 2 * size_t(p), uint16_t(out.size() / 16));
    const std::vector<uint8_t> packed = PackPattern(module.patterns[p]);
    out.insert(out.end(), packed.begin(), packed.end());
  }

  PadToParagraph(out);
  const size_t sample = out.size();
  out[instrument + 0x0D] = uint8_t(sample >> 20);
  PutWord(out, instrument + 0x0E, uint16_t(sample >> 4));
  for (uint32_t i = 0; i < kSampleLength; ++i) out.push_back(i < kSampleLength / 2 ? 0xE0 : 0x20);
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
