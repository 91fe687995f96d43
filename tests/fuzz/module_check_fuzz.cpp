// The check that a module file is a whole S3M before the player is given it, on any
// bytes: it must answer without reading outside them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "soundkit/module_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IsCompleteS3m(std::span(data, size));
  return 0;
}
