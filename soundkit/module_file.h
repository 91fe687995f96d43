// Reading a module file and checking that it is a whole S3M module.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr char kModuleFileMissing[] = "File does not exist";

// Reads the whole file into `bytes`; the intro's module is found in its data folder. Returns nullptr, or the kit's failure text:
// "File does not exist", "Access denied", "Unable to open file", "Unable to read file".
const char* ReadModuleFile(const char* fileName, std::vector<uint8_t>* bytes);

// Whether the bytes are an S3M module whose header, order list, pointers and the
// instruments, samples and patterns they point at all lie inside the file, with every
// order entry a pattern or a marker. The player would load a cut module silently.
bool IsCompleteS3m(const std::vector<uint8_t>& bytes);
