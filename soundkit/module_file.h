// Reading a module file and checking that it is a whole S3M module.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Reads the whole file into `bytes`: only a regular file, opened without waiting, and
// none larger than an S3M module can be. Returns nullptr, or the kit's failure text
// ("File does not exist", "Access denied", "Unable to open file", "Unable to read
// file", "Invalid module file", "Out of conventional memory") with `reason` saying in
// words what is wrong with the file.
const char* ReadModuleFile(const char* fileName, std::vector<uint8_t>* bytes, const char** reason);

// Whether the bytes are an S3M module whose header, order list, pointers and the
// instruments, samples and patterns they point at all lie inside the file, with every
// order entry a pattern or a marker. The player would load a cut module silently.
bool IsCompleteS3m(std::span<const uint8_t> bytes);
