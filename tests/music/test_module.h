// Small S3M modules that tests write themselves: one square-wave instrument, a few
// channels, patterns given cell by cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestCell {
  uint8_t row = 0;
  uint8_t channel = 0;
  uint8_t note = 255;     // 255: none; else octave << 4 | semitone
  uint8_t instrument = 0;
  uint8_t command = 0;    // 0: none; 1 = A (speed), 2 = B (jump), 3 = C (break), 20 = T
  uint8_t info = 0;
};

struct TestPattern {
  std::vector<TestCell> cells;
};

struct TestModule {
  std::vector<uint8_t> orders;  // pattern numbers, 254 (skip) and 255 (end) markers
  std::vector<TestPattern> patterns;
  uint8_t speed = 2;
  uint8_t tempo = 125;
};

// The note C-5 on channel 0 with the square wave, at the given row.
TestCell NoteAt(uint8_t row);

std::vector<uint8_t> EncodeS3m(const TestModule& module);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
