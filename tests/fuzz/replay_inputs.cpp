// A fuzz target without libFuzzer: every file named, and every file in each folder named,
// goes through the target's entry point once, in name order. An input that faults ends
// the run as the fault does (a trap, a sanitizer's report, or a hang that the test's
// time limit ends); each input's name is written before it runs, so the culprit is the
// last name shown.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

struct Input {
  fs::path path;
  std::vector<uint8_t> bytes;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> paths;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (fs::is_directory(argv[i], error)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(argv[i])) {
        if (entry.is_regular_file()) paths.push_back(entry.path());
      }
    } else if (fs::is_regular_file(argv[i], error)) {
      paths.push_back(argv[i]);
    } else {
      std::fprintf(stderr, "cannot replay %s: no such file or folder\n", argv[i]);
      return 1;
    }
  }
  std::sort(paths.begin(), paths.end());
  // All read before the target sets itself up: it may change the current folder.
  std::vector<Input> inputs;
  for (const fs::path& path : paths) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    if (!file && !file.eof()) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return 1;
    }
    inputs.push_back(Input{path, std::move(bytes)});
  }
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  for (const Input& input : inputs) {
    std::fprintf(stderr, "%s\n", input.path.c_str());
    // As libFuzzer does: an allocation of the input's own size, never a null pointer, so
    // that a read past the end is one past the allocation, which AddressSanitizer sees.
    const std::unique_ptr<uint8_t[]> copy(new uint8_t[input.bytes.size()]);
    std::copy(input.bytes.begin(), input.bytes.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), input.bytes.size());
  }
  std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
  return 0;
}
