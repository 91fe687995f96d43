// A log of the heard clock's answers, for measuring sync from outside: when
// EMBERFOG_HEARD_LOG names a file, every answer the kit gives while a module plays is
// kept (on the steady clock in nanoseconds, the moment it was asked and the moment it
// answers for; the module frame it reports as heard then, counted from the module's
// first frame; the order position and row) and written to the file when the kit closes, one line each. The records are
// allocated when the log opens, so asking stays free of allocation and of writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class AnswerLog {
 public:
  // Opens the log named by the environment, if any.
  void Open();
  // Forgets the answers so far: a new module begins.
  void Restart() { answers_.clear(); }
  void Record(int64_t askedNs, int64_t forNs, int64_t frame, uint16_t position, uint16_t row);
  // Writes what was recorded and closes.
  void Close();

 private:
  struct Answer {
    int64_t askedNs;
    int64_t forNs;
    int64_t frame;
    uint16_t position;
    uint16_t row;
  };
  static constexpr size_t kCapacity = size_t(1) << 20;  // 2 hours of 8 answers a retrace

  bool enabled_ = false;
  const char* path_ = nullptr;
  std::vector<Answer> answers_;
};
