/*
 * Keeps the heard clock's answers in memory and writes them out at the end. Open reads the file
 * path from the environment and reserves room for kCapacity records up front. Record appends only
 * while the log is enabled and room remains, so it never reallocates. Close writes one
 * space-separated line per answer and then frees the memory.
 */
#include "soundkit/realtime/answer_log.h"

#include <cstdio>
#include <cstdlib>

void AnswerLog::Open() {
  if (enabled_) return;
  path_ = std::getenv("EMBERFOG_HEARD_LOG");
  if (path_ == nullptr || *path_ == '\0') return;
  answers_.reserve(kCapacity);
  enabled_ = true;
}

void AnswerLog::Record(int64_t askedNs, int64_t forNs, int64_t frame, uint16_t position, uint16_t row) {
  // Once the reserved room is full, later answers are dropped rather than grown into.
  if (!enabled_ || answers_.size() == answers_.capacity()) return;
  answers_.push_back(Answer{askedNs, forNs, frame, position, row});
}

void AnswerLog::Close() {
  if (!enabled_) return;
  enabled_ = false;
  std::FILE* file = std::fopen(path_, "we");
  if (file == nullptr) return;  // a measurement aid: without the file, no log
  for (const Answer& answer : answers_) {
    std::fprintf(file, "%lld %lld %lld %u %u\n", static_cast<long long>(answer.askedNs),
                 static_cast<long long>(answer.forNs), static_cast<long long>(answer.frame), unsigned(answer.position),
                 unsigned(answer.row));
  }
  std::fclose(file);
  answers_.clear();
  answers_.shrink_to_fit();
}
