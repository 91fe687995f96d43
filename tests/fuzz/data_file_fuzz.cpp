// The picture file as the intro reads it, with any content and any length. A fatal end
// (a short read) ends the input with its line instead of ending the fuzzer.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "display/frame_buffer.h"
#include "pictures/data_file.h"
#include "platform/offline/offline.h"
#include "tests/fuzz/picture_file_read.h"

namespace {

struct RunEnded {};

void WriteFile(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(kDataFileName, "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) __builtin_trap();
}

std::string folder = "/tmp/emberfog-fuzz-XXXXXX";

void RemoveFolder() {
  ::unlink(kDataFileName);
  ::rmdir(folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A folder of its own for the one file, gone at the end of an ordinary exit.
  if (::mkdtemp(folder.data()) == nullptr || ::chdir(folder.c_str()) != 0) __builtin_trap();
  std::atexit(RemoveFolder);
  // The lines of the fatal ends would flood the fuzzer's report.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) __builtin_trap();
  offline::SetExitHook([](int) { throw RunEnded{}; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFile(data, size);
  // A fatal end releases the buffers; every input starts with its own.
  Buffer1 = AllocateFrameBuffer(kFrameBufferParagraphs);
  Buffer2 = AllocateFrameBuffer(kFrameBufferParagraphs);
  Buffer3 = AllocateFrameBuffer(kFrameBufferParagraphs);
  try {
    ReadPictureFileAsTheIntroDoes();
  } catch (const RunEnded&) {
  }
  for (FrameBuffer* buffer : {&Buffer1, &Buffer2, &Buffer3}) {
    if (*buffer != 0) FreeFrameBuffer(*buffer);
    *buffer = 0;
  }
  return 0;
}
