// A file the capture writes. It is made only where no file was, unless the run may
// overwrite (--force), and it is close-on-exec, so ffmpeg never holds it. Each
// failure leaves one message naming the file and the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Create(const std::string& path, bool overwrite);
  // Written in large pieces; a failure may show only at a later write or at Close.
  bool Write(const void* bytes, size_t count);
  // Writes at `offset` what is already there, after the pending bytes.
  bool WriteAt(uint64_t offset, const void* bytes, size_t count);
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  // Whether Create made the file (false when it overwrote one).
  bool Made() const { return made_; }
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  bool Flush();
  bool Fail(int error);

  int fd_ = -1;
  bool made_ = false;
  std::string path_, error_;
  std::vector<uint8_t> pending_;
};

// The whole of a new file (or of one overwritten, when `overwrite`). A file made here
// and not written whole is removed at the run's end, as the temporaries are.
bool WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes, bool overwrite, std::string& error);
