#include "tests/music/kit_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TestCell Effect(uint8_t row, uint8_t command, uint8_t info) {
  TestCell cell;
  cell.row = row;
  cell.channel = 1;
  cell.command = command;
  cell.info = info;
  return cell;
}

constexpr uint8_t kJump = 2;
constexpr uint8_t kBreak = 3;

}  // namespace

TestModule JumpingModule() {
  TestModule module;
  module.speed = 3;
  module.tempo = 125;
  TestPattern breaking;  // pattern 0
  breaking.cells = {NoteAt(0), Effect(10, kBreak, 0x20)};  // the break's row is decimal
  TestPattern plain;     // pattern 1
  plain.cells = {NoteAt(0), NoteAt(32)};
  TestPattern jumping;   // pattern 2
  jumping.cells = {NoteAt(0), Effect(5, kJump, 5)};
  TestPattern ending;    // pattern 3
  ending.cells = {NoteAt(2), Effect(7, kBreak, 0)};
  module.patterns = {breaking, plain, jumping, ending};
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
