// Writing the capture's files by descriptor: the calls that differ between systems.
// Each failure leaves its reason in errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A descriptor open for writing, not inherited by started programs; with `exclusive`
// only where no file (nor link) of that name was, otherwise truncating what was there.
// -1 on failure.
int CreateForWriting(const std::string& path, bool exclusive);
bool WriteWhole(int fd, const uint8_t* bytes, size_t count);
bool WriteWholeAt(int fd, uint64_t offset, const void* bytes, size_t count);
bool CloseDescriptor(int fd);
