// Every input in regressions/ and the answer the code gives it, with the guard that
// answer rests on. A fault need not crash a build without sanitizers, so the answers
// are what the code decides or writes, and the module check reads its input from
// just before an unreadable page: a read past the end is a fault in every build.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "pictures/data_file.h"
#include "pictures/pcx.h"
#include "soundkit/module_file.h"
#include "tests/fuzz/picture_file_read.h"
#include "tests/support/child_run.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct Regression {
  const char* input;   // under regressions/
  const char* answer;  // what the code under test makes of it
  const char* guard;   // what in the code gives that answer
};

// clang-format off
const Regression kRegressions[] = {
    {"data_file_fuzz/cut-short-in-the-opening.dat",
     "exit 1: emberfog.dat: picture 1 at offset 0: expected 24955 bytes, read 328\n",
     "LoadPicture: a short read is fatal"},
    {"module_check_fuzz/instrument-cut-off.s3m", "refused", "InstrumentFits: the instrument's 80 bytes"},
    {"module_check_fuzz/pattern-length-on-the-last-byte.s3m", "refused",
     "PatternFits: the pattern's two length bytes"},
    {"module_check_fuzz/pointers-cut-off.s3m", "refused",
     "IsCompleteS3m: the order list and pointers inside the file"},
    {"pcx_fuzz/endless-empty-runs.pcx", "decoded 0 bytes", "DecodePcx: both reads stop at the palette"},
    {"pcx_fuzz/lines-unfinished-at-the-palette.pcx", "decoded 10 bytes",
     "DecodePcx: no code is read from the palette"},
    {"pcx_fuzz/one-line-past-the-image-end.pcx", "decoded 64008 bytes",
     "DecodePcx: it stops once it has written past the image's end"},
    {"pcx_fuzz/run-cut-by-the-palette.pcx", "decoded 10 bytes",
     "DecodePcx: no run's value is read from the palette"},
};
// clang-format on

std::vector<uint8_t> ReadInput(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The bytes laid so that they end where an unreadable page begins.
class FencedBytes {
 public:
  explicit FencedBytes(const std::vector<uint8_t>& bytes) {
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    readable_ = (bytes.size() + page - 1) / page * page;
    base_ = static_cast<uint8_t*>(
        ::mmap(nullptr, readable_ + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED || ::mprotect(base_ + readable_, page, PROT_NONE) != 0) std::abort();
    bytes_ = {base_ + readable_ - bytes.size(), bytes.size()};
    std::copy(bytes.begin(), bytes.end(), base_ + readable_ - bytes.size());
  }
  ~FencedBytes() { ::munmap(base_, readable_ + size_t(::sysconf(_SC_PAGESIZE))); }
  FencedBytes(const FencedBytes&) = delete;
  FencedBytes& operator=(const FencedBytes&) = delete;

  std::span<const uint8_t> Bytes() const { return bytes_; }

 private:
  uint8_t* base_ = nullptr;
  size_t readable_ = 0;
  std::span<const uint8_t> bytes_;
};

// What `body` printed, run in a child process with a time limit, or how the child
// ended: a fault or a hang names its input instead of ending the test.
std::string AnswerInChild(const std::function<void()>& body) {
  constexpr unsigned kSecondsAllowed = 10;
  const ChildResult run = RunInChild([&] {
    ::alarm(kSecondsAllowed);
    body();
  });
  if (run.signal != 0) return std::string("ended by signal: ") + ::strsignal(run.signal);
  if (run.exitCode == 111) return run.output;  // the body returned
  return "exit " + std::to_string(run.exitCode) + ": " + run.output;
}

std::string ModuleCheckAnswer(const std::vector<uint8_t>& bytes) {
  const FencedBytes fenced(bytes);
  return AnswerInChild([&] { std::fputs(IsCompleteS3m(fenced.Bytes()) ? "accepted" : "refused", stdout); });
}

// How far the decoder wrote: decoded over two different fillings, a byte that either
// filling no longer holds was written.
std::string PcxAnswer(const std::vector<uint8_t>& bytes) {
  return AnswerInChild([&] {
    std::copy(bytes.begin(), bytes.end(), FrameBytes(Buffer1));
    uint32_t end = 0;
    for (const uint8_t filling : {uint8_t{0x00}, uint8_t{0xFF}}) {
      uint8_t* destination = FrameBytes(Buffer2);
      std::fill_n(destination, kBlockBytes, filling);
      DecodePcx(Buffer1, Buffer2, uint16_t(bytes.size()));
      for (uint32_t i = end; i < kBlockBytes; ++i) {
        if (destination[i] != filling) end = i + 1;
      }
    }
    std::printf("decoded %u bytes", unsigned(end));
  });
}

std::string DataFileAnswer(const std::vector<uint8_t>& bytes) {
  const ScratchFolder folder("emberfog-fuzz-regression");
  std::ofstream(kDataFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return AnswerInChild(
      [] { std::fputs(ReadPictureFileAsTheIntroDoes() ? "read every picture" : "not opened", stdout); });
}

using Answer = std::string (*)(const std::vector<uint8_t>&);
const std::map<std::string, Answer> kAnswers = {
    {"data_file_fuzz", DataFileAnswer}, {"module_check_fuzz", ModuleCheckAnswer}, {"pcx_fuzz", PcxAnswer}};

class FuzzRegressions : public ::testing::Test {
 protected:
  void SetUp() override {
    for (FrameBuffer* buffer : {&Buffer1, &Buffer2, &Buffer3}) *buffer = AllocateFrameBuffer(kFrameBufferParagraphs);
  }
  void TearDown() override {
    for (FrameBuffer* buffer : {&Buffer1, &Buffer2, &Buffer3}) {
      FreeFrameBuffer(*buffer);
      *buffer = 0;
    }
  }
};

TEST_F(FuzzRegressions, EachInputGetsItsAnswer) {
  for (const Regression& regression : kRegressions) {
    SCOPED_TRACE(std::string(regression.input) + ", guarded by " + regression.guard);
    const fs::path path = fs::path(EMBERFOG_FUZZ_REGRESSIONS) / regression.input;
    const std::string target = path.parent_path().filename().string();
    ASSERT_TRUE(kAnswers.count(target)) << "no answer for the target " << target;
    EXPECT_EQ(kAnswers.at(target)(ReadInput(path)), regression.answer);
  }
}

// A new input is committed with its answer.
TEST(FuzzRegressionTable, HoldsEveryCommittedInput) {
  std::set<std::string> committed;
  for (const fs::directory_entry& target : fs::directory_iterator(EMBERFOG_FUZZ_REGRESSIONS)) {
    if (!target.is_directory()) continue;
    for (const fs::directory_entry& input : fs::directory_iterator(target.path())) {
      committed.insert((target.path().filename() / input.path().filename()).string());
    }
  }
  std::set<std::string> listed;
  for (const Regression& regression : kRegressions) listed.insert(regression.input);
  EXPECT_EQ(committed, listed);
}

}  // namespace
