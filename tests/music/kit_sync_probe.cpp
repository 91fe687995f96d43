// Measures how far the row that the real-time kit reports runs ahead of or behind the
// audio reaching the device. Run with SDL's disk driver, which writes each buffer to a
// file as the device takes it:
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/sync.raw kit_sync_probe /tmp/sync.raw
// One loop polls both sides every 200 microseconds: the size of the file (when each
// row's first frame reached the device) and the kit's answer (when the row was
// reported). Prints the offset of report after arrival, per row and in summary.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/pc.h"
#include "soundkit/kit.h"
#include "tests/music/kit_test_support.h"

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint64_t FileSize(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 ? uint64_t(info.st_size) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE %s FILE\n", argv[0]);
    return 2;
  }
  const char* deviceFile = argv[1];
  const std::string modulePath = "/tmp/kit_sync_probe.s3m";
  WriteFile(modulePath, EncodeS3m(JumpingModule()));
  const std::vector<SongRow> song = JumpingModuleRows();

  KitSetDefaults();
  KitParseOption("s4");
  KitParseOption("m44100");
  KitParseOption("o1");
  KitInit();
  const uint64_t sizeAtPlay = FileSize(deviceFile);
  KitModule* module = KitLoadModule(modulePath.c_str());
  KitPlayModule(module, 0);
  KitPlayer* player = KitCurrentPlayer();
  const uint64_t frameBytes = 4;

  constexpr size_t kRows = 120;  // a little under two passes of the song
  std::vector<double> arrived(kRows, -1), reported(kRows, -1);
  size_t nextReport = 0;
  const double start = NowMs();
  while (nextReport < kRows && NowMs() - start < 30000) {
    const double now = NowMs();
    const uint64_t framesOut = (FileSize(deviceFile) - sizeAtPlay) / frameBytes;
    for (size_t k = 0; k < kRows; ++k) {
      // The module may start a little after the first bytes written since KitPlayModule.
      if (arrived[k] < 0 && framesOut > k * kJumpingFramesPerRow) arrived[k] = now;
    }
    const KitPlayInfo* info = nullptr;
    KitQueryInfo(player, &info);
    // A row may be passed over between two polls (a stalled poll): it stays unreported.
    for (size_t ahead = 0; ahead < 8 && nextReport + ahead < kRows; ++ahead) {
      const SongRow expected = song[(nextReport + ahead) % song.size()];
      if (info->position == expected.position && info->row == expected.row) {
        reported[nextReport + ahead] = now;
        nextReport += ahead + 1;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  KitStopModule(module);
  KitFreeModule(module);
  KitClose();

  double sum = 0, lowest = 1e9, highest = -1e9;
  size_t count = 0, missed = 0;
  std::vector<double> offsets;
  for (size_t k = 1; k < kRows; ++k) {  // row 0 is reported before anything is heard
    if (arrived[k] < 0 || reported[k] < 0) {
      ++missed;
      continue;
    }
    const double offset = reported[k] - arrived[k];
    std::printf("row %3zu (%2u, %2u): reported %+7.2f ms after its first frame reached the device\n", k,
                song[k % song.size()].position, song[k % song.size()].row, offset);
    offsets.push_back(offset);
    sum += offset;
    lowest = std::min(lowest, offset);
    highest = std::max(highest, offset);
    ++count;
  }
  std::sort(offsets.begin(), offsets.end());
  auto percentile = [&](size_t p) { return offsets.empty() ? 0.0 : offsets[(offsets.size() - 1) * p / 100]; };
  std::printf("rows %zu  not seen %zu  mean %+.2f ms  p10 %+.2f  median %+.2f  p90 %+.2f  min %+.2f  max %+.2f ms\n",
              count, missed, count ? sum / double(count) : 0.0, percentile(10), percentile(50), percentile(90), lowest,
              highest);
  DosExit(0);
}
