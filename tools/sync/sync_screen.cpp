// Takes the picture off the screen as it changes, from outside the program that shows
// it: polls Xvfb's framebuffer file (Xvfb -fbdir), an XWD image the server draws into,
// samples the 320 x 200 picture shown at X, Y in WIDTH x HEIGHT screen pixels at the
// middle of each of its pixels, and writes "<steady ns> <hash>" whenever the picture
// changes; the hash is FNV-1a over its red, green and blue bytes, as the web page keeps
// it of each image it shows. The stamp is taken as the read that saw the change ends,
// so a change is at most one poll (half a millisecond) older than its stamp. Stops on
// SIGTERM or SIGINT.
//   sync-screen FRAMEBUFFER X Y WIDTH HEIGHT OUT
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr auto kPollInterval = std::chrono::microseconds(500);

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The XWD header's fields are 32-bit big-endian words.
uint32_t Field(const uint8_t* header, int index) {
  const uint8_t* at = header + 4 * index;
  return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

int Shift(uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

[[noreturn]] void Fail(const char* message) {
  std::fprintf(stderr, "sync-screen: %s\n", message);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s FRAMEBUFFER X Y WIDTH HEIGHT OUT\n", argv[0]);
    return 2;
  }
  const double left = std::atof(argv[2]), top = std::atof(argv[3]);
  const double width = std::atof(argv[4]), height = std::atof(argv[5]);
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);

  const int fd = open(argv[1], O_RDONLY);
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0) Fail("cannot open the framebuffer file");
  const size_t size = size_t(status.st_size);
  const auto* file = static_cast<const uint8_t*>(mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0));
  if (file == MAP_FAILED || size < 100) Fail("cannot map the framebuffer file");
  const uint32_t headerSize = Field(file, 0);
  const uint32_t screenWidth = Field(file, 4), screenHeight = Field(file, 5);
  const bool littleEndian = Field(file, 7) == 0;
  const uint32_t bitsPerPixel = Field(file, 11), bytesPerLine = Field(file, 12);
  const uint32_t masks[3] = {Field(file, 14), Field(file, 15), Field(file, 16)};
  const uint32_t colours = Field(file, 19);
  if (bitsPerPixel != 32 && bitsPerPixel != 24) Fail("the screen is not 24 or 32 bits a pixel");
  const uint8_t* pixels = file + headerSize + colours * 12;
  if (pixels + size_t(bytesPerLine) * screenHeight > file + size) Fail("the framebuffer file is cut short");

  // Where each of the picture's pixels is read on the screen.
  std::vector<size_t> samples;
  samples.reserve(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto sx = uint32_t(left + (x + 0.5) * width / kWidth);
      const auto sy = uint32_t(top + (y + 0.5) * height / kHeight);
      if (sx >= screenWidth || sy >= screenHeight) Fail("the picture is not all on the screen");
      samples.push_back(size_t(sy) * bytesPerLine + size_t(sx) * (bitsPerPixel / 8));
    }
  }
  int shifts[3];
  for (int c = 0; c < 3; ++c) shifts[c] = Shift(masks[c]);

  std::FILE* out = std::fopen(argv[6], "w");
  if (out == nullptr) Fail("cannot write the output file");
  uint32_t last = 0;
  bool any = false;
  const size_t pixelBytes = bitsPerPixel / 8;
  while (!stopRequested) {
    uint32_t hash = 0x811c9dc5u;
    for (const size_t at : samples) {
      uint32_t value = 0;
      for (size_t b = 0; b < pixelBytes; ++b) {
        const uint32_t byte = pixels[at + b];
        value |= littleEndian ? byte << (8 * b) : byte << (8 * (pixelBytes - 1 - b));
      }
      for (int c = 0; c < 3; ++c) hash = (hash ^ ((value & masks[c]) >> shifts[c])) * 0x01000193u;
    }
    const long long now = NowNs();
    if (!any || hash != last) {
      std::fprintf(out, "%lld %08x\n", now, hash);
      last = hash;
      any = true;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  std::fclose(out);
  return 0;
}
