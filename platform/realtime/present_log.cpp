#include "platform/realtime/present_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/common/clock.h"

namespace realtime {

namespace {
std::FILE* log = nullptr;
}  // namespace

void OpenPresentLog() {
  const char* path = std::getenv("EMBERFOG_PRESENT_LOG");
  if (path == nullptr || *path == '\0' || log != nullptr) return;
  log = std::fopen(path, "we");  // a measurement aid: without the file, no log
}

void LogPresent(uint64_t retrace) {
  if (log == nullptr) return;
  const long long now = static_cast<long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
  // The retrace clock runs on the same monotonic clock, from its own start.
  const long long retraceBegan = now - timing::ElapsedSinceStart() + timing::RetraceStart(retrace);
  std::fprintf(log, "%lld %llu %lld\n", now, static_cast<unsigned long long>(retrace), retraceBegan);
}

void ClosePresentLog() {
  if (log == nullptr) return;
  std::fclose(log);
  log = nullptr;
}

}  // namespace realtime
