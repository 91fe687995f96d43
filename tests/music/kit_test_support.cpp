/*
 * Builds the small test module whose orders skip, jump and break, lists the rows it plays in one
 * pass, and names scratch files per process.
 */
#include "tests/music/kit_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

music::Module JumpingModule() {
  music::Module module = SquareWaveModule(3, 125, 4);
  music::Pattern& breaking = module.patterns[0];
  PutNote(breaking, 0);
  PutEffect(breaking, 10, 'C', 0x20);  // the break's row is decimal
  music::Pattern& plain = module.patterns[1];
  PutNote(plain, 0);
  PutNote(plain, 32);
  music::Pattern& jumping = module.patterns[2];
  PutNote(jumping, 0);
  PutEffect(jumping, 5, 'B', 5);
  music::Pattern& ending = module.patterns[3];
  PutNote(ending, 2);
  PutEffect(ending, 7, 'C', 0);
  // Position 2 (254) is passed over, the B5 at position 3 skips position 4, and position 5's break
  // runs into 255. That leaves positions 0, 1, 3 and 5, as JumpingModuleRows lists them.
  module.orders = {0, 1, 254, 2, 1, 3, 255, 1};
  return module;
}

std::vector<SongRow> JumpingModuleRows() {
  std::vector<SongRow> rows;
  for (uint16_t r = 0; r <= 10; ++r) rows.push_back({0, r});
  for (uint16_t r = 20; r <= 63; ++r) rows.push_back({1, r});
  for (uint16_t r = 0; r <= 5; ++r) rows.push_back({3, r});
  for (uint16_t r = 0; r <= 7; ++r) rows.push_back({5, r});
  return rows;
}

std::string TestFilePath(const std::string& name) {
  return (::testing::TempDir() + "emberfog_" + std::to_string(::getpid()) + "_" + name);
}
