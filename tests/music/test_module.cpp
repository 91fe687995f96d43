/*
 * Builds small modules in memory for the kit tests. SquareWaveModule sets the pace, two channels
 * and one looped square-wave sample, and sizes the patterns; it sets no orders, so the caller adds
 * them. PutNote and PutEffect fill cells row by row. EncodeS3m turns the finished module into S3M
 * bytes with the music generator's writer, and WriteFile puts those bytes on disk.
 */
#include "tests/music/test_module.h"

#include <fstream>

#include "s3m_writer.h"

namespace {

constexpr uint32_t kSampleLength = 64;
constexpr uint8_t kNoteC5 = 0x50;

}  // namespace

music::Module SquareWaveModule(uint8_t speed, uint8_t tempo, int patternCount) {
  music::Module module;
  module.title = "kit test";
  module.initialSpeed = speed;
  module.initialTempo = tempo;
  module.channels = {music::Channel{0}, music::Channel{15}};
  music::Sample square;
  square.name = "square";
  for (uint32_t i = 0; i < kSampleLength; ++i) {
    // The first 32 samples are high and the last 32 low, so the 64 samples hold one period, and
    // the loop runs over all of them.
    square.pcm.push_back(int16_t(i < kSampleLength / 2 ? 24000 : -24000));
  }
  square.looped = true;
  square.loopEnd = kSampleLength;
  module.samples = {square};
  module.patterns.resize(size_t(patternCount));
  return module;
}

void PutNote(music::Pattern& pattern, int row) {
  pattern[size_t(row)][0].note = kNoteC5;
  pattern[size_t(row)][0].instrument = 1;
}

void PutEffect(music::Pattern& pattern, int row, char command, uint8_t info) {
  // Letters count up from '@', so 'B' is 2 and 'C' is 3. Notes sit on channel 0 and effects on
  // channel 1, so one row can carry both.
  pattern[size_t(row)][1].command = uint8_t(command - '@');
  pattern[size_t(row)][1].info = info;
}

std::vector<uint8_t> EncodeS3m(const music::Module& module) { return music::WriteS3m(module); }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
