// The lighthouse as the viewer last sees it: in the capture's frames of the intro's
// last second, its tower with the lamp and its beams must be clearly brighter than the
// open sky and sea, and the last frame must reach a bright blue and spread its light
// from black to it. The regions come from the picture's own drawing; the frames from
// the whole intro, recorded as it plays.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pictures.h"
#include "tests/support/scratch_folder.h"

namespace {

// Michelson contrast of a part's mean luma against the sky and sea's. Below this the
// part melts into the fog; the spray's dim blues reach it only over a dark night.
constexpr double kLeastContrast = 0.5;
// The last frame's brightest percent must reach a clear blue, and its light must spread
// from black to it: a frame below these reads as a fade to black, not a picture.
constexpr double kLeastTopLuma = 75;
constexpr double kLeastLumaSpread = 20;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

uint32_t Big32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

// A 320 x 200 RGB PNG as the capture tool writes it (one zlib stream, no row filters):
// the luma of each pixel (BT.601 weights). Empty when the file is not of that kind.
std::vector<double> LumaOfFrame(const std::string& path) {
  const std::string png = ReadFile(path);
  std::string packed;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = Big32(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR" && (Big32(png, at + 8) != uint32_t(kWidth) || Big32(png, at + 12) != uint32_t(kHeight)))
      return {};
    if (type == "IDAT") packed += png.substr(at + 8, length);
    at += 12 + length;
  }
  const size_t stride = 1 + 3 * kWidth;
  std::vector<uint8_t> raw(stride * kHeight);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
      rawSize != raw.size()) {
    return {};
  }
  std::vector<double> luma(kPixels);
  for (int y = 0; y < kHeight; ++y) {
    if (raw[y * stride] != 0) return {};
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* rgb = &raw[y * stride + 1 + 3 * x];
      luma[y * kWidth + x] = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
    }
  }
  return luma;
}

double Mean(const std::vector<double>& luma, const std::vector<int>& pixels) {
  double sum = 0;
  for (const int p : pixels) sum += luma[p];
  return sum / double(pixels.size());
}

// The frames of the intro's last second, captured once for the suite: 69 and 35
// frames before the last, and the last.
class LastFrames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ScratchFolder folder("emberfog-last-frames-");
    const std::string capture = std::string(EMBERFOG_CAPTURE) + " --quiet --data " EMBERFOG_RUN_DIR;
    ASSERT_EQ(std::system((capture + " --hashes hashes.txt > /dev/null").c_str()), 0);
    // The last line before the audio's names the last frame.
    std::istringstream lines(ReadFile("hashes.txt"));
    std::string line;
    long last = -1;
    while (std::getline(lines, line)) {
      if (!line.starts_with("audio")) last = std::stol(line);
    }
    ASSERT_GT(last, 70);
    const long numbers[] = {last - 69, last - 35, last};
    std::string command = capture;
    for (const long f : numbers) command += " --frame " + std::to_string(f) + "=" + std::to_string(f) + ".png";
    ASSERT_EQ(std::system((command + " > /dev/null").c_str()), 0);
    std::vector<Frame> frames;
    for (const long f : numbers) {
      frames.push_back({f, LumaOfFrame(std::to_string(f) + ".png")});
      ASSERT_EQ(frames.back().luma.size(), size_t(kPixels)) << "frame " << f;
    }
    frames_ = std::move(frames);
  }
  void SetUp() override { ASSERT_EQ(frames_.size(), 3u) << "the capture failed"; }

  struct Frame {
    long number;
    std::vector<double> luma;
  };
  static inline std::vector<Frame> frames_;
};

TEST_F(LastFrames, TheLighthouseStandsOutFromTheSkyAndSea) {
  const LighthouseRegions regions = SourceLighthouseRegions();
  ASSERT_GT(regions.skyAndSea.size(), 2000u);
  const struct {
    const char* name;
    const std::vector<int>& pixels;
  } parts[] = {{"the tower and the lamp", regions.tower}, {"the beams", regions.beams}};
  for (const Frame& frame : frames_) {
    const double open = Mean(frame.luma, regions.skyAndSea);
    for (const auto& part : parts) {
      ASSERT_GT(part.pixels.size(), 300u) << part.name;
      const double inside = Mean(frame.luma, part.pixels);
      const double contrast = (inside - open) / (inside + open);
      std::printf("frame %ld, %s: luma %.1f against %.1f, contrast %.2f\n", frame.number, part.name, inside, open,
                  contrast);
      EXPECT_GE(contrast, kLeastContrast) << "frame " << frame.number << ", " << part.name;
    }
  }
}

TEST_F(LastFrames, TheLastFrameReachesABrightBlueAndSpreadsItsLight) {
  std::vector<double> luma = frames_.back().luma;
  double sum = 0;
  for (const double l : luma) sum += l;
  const double mean = sum / double(luma.size());
  double squares = 0;
  for (const double l : luma) squares += (l - mean) * (l - mean);
  const double spread = std::sqrt(squares / double(luma.size()));
  const auto top = luma.begin() + long(luma.size() * 99 / 100);
  std::nth_element(luma.begin(), top, luma.end());
  std::printf("frame %ld: luma 99th percentile %.1f, standard deviation %.1f\n", frames_.back().number, *top, spread);
  EXPECT_GE(*top, kLeastTopLuma);
  EXPECT_GE(spread, kLeastLumaSpread);
}

}  // namespace
