/*
 * OutputFile gathers small writes in memory and writes larger ones straight through. It records
 * only the first failure as a message naming the file. WriteNewFile writes a whole file in one go,
 * listing a file it made as a temporary until Close has succeeded.
 */
#include "tools/capture/output_file.h"

#include <cerrno>
#include <cstring>

#include "tools/capture/file_descriptors.h"
#include "tools/capture/temporaries.h"

namespace {

// 65536 bytes.
constexpr size_t kPieceBytes = 1 << 16;

}  // namespace

OutputFile::~OutputFile() {
  if (fd_ >= 0) CloseDescriptor(fd_);
}

bool OutputFile::Create(const std::string& path, bool overwrite) {
  path_ = path;
  // Exclusive first, so that made_ is true only for a file this call created; after EEXIST with
  // overwrite, the second open truncates and made_ stays false.
  fd_ = CreateForWriting(path, true);
  made_ = fd_ >= 0;
  if (fd_ < 0 && errno == EEXIST) {
    if (!overwrite) {
      error_ = path + " exists; --force overwrites it";
      return false;
    }
    fd_ = CreateForWriting(path, false);
  }
  return fd_ >= 0 || Fail(errno);
}

bool OutputFile::Write(const void* bytes, size_t count) {
  if (fd_ < 0) return false;
  const auto* from = static_cast<const uint8_t*>(bytes);
  // With 60000 bytes pending, 10000 more gives 70000 > 65536: the pending bytes are flushed and
  // the 10000 are written directly, not kept.
  if (pending_.size() + count <= kPieceBytes) {
    pending_.insert(pending_.end(), from, from + count);
    return true;
  }
  return Flush() && (WriteWhole(fd_, from, count) || Fail(errno));
}

bool OutputFile::WriteAt(uint64_t offset, const void* bytes, size_t count) {
  if (fd_ < 0 || !Flush()) return false;
  return WriteWholeAt(fd_, offset, bytes, count) || Fail(errno);
}

bool OutputFile::Close() {
  // Never opened or already closed: success only when no failure was recorded.
  if (fd_ < 0) return error_.empty();
  bool ok = Flush();
  if (!CloseDescriptor(fd_) && ok) ok = Fail(errno);
  fd_ = -1;
  return ok;
}

bool OutputFile::Flush() {
  if (fd_ < 0) return false;
  // The buffer is emptied even on failure, so the same bytes are never written twice.
  const bool ok = WriteWhole(fd_, pending_.data(), pending_.size()) || Fail(errno);
  pending_.clear();
  return ok;
}

bool OutputFile::Fail(int error) {
  // A later failure, such as at close, never replaces the first reason.
  if (error_.empty()) error_ = "cannot write " + path_ + ": " + std::strerror(error);
  return false;
}

bool WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes, bool overwrite, std::string& error) {
  OutputFile file;
  if (!file.Create(path, overwrite)) {
    error = file.Error();
    return false;
  }
  // A file cut short (a full disk) is of no use: until it is whole, it is a temporary.
  if (file.Made()) temporaries::AddFile(path);
  if (!file.Write(bytes.data(), bytes.size()) || !file.Close()) {
    error = file.Error();
    return false;
  }
  temporaries::KeepFile(path);
  return true;
}
