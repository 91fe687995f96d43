// ffmpeg as each system starts it: a log for its messages, a pipe of frames into it,
// and waiting for it to end. The system's own calls are in posix/ and windows/; the
// video encoder uses them the same way on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FfmpegProcess {
 public:
  FfmpegProcess();
  ~FfmpegProcess();
  FfmpegProcess(const FfmpegProcess&) = delete;
  FfmpegProcess& operator=(const FfmpegProcess&) = delete;

  // Makes the log in `folder` under a new name, listed among the temporaries. On
  // failure `error` gives the reason.
  bool MakeLog(const std::string& folder, std::string& logPath, std::string& error);
  // Makes the pipe that the next Start gives ffmpeg as its input.
  bool MakePipe(std::string& error);
  // Starts ffmpeg with `command`: its input the pipe when one was made (else nothing),
  // its output and errors into the log. Listed among the temporaries, so that every
  // end stops it.
  bool Start(const std::vector<std::string>& command, std::string& error);
  // Writes all of `bytes` into the pipe; false when ffmpeg stopped taking them.
  bool Write(const uint8_t* bytes, size_t count);
  // Ends the frames: ffmpeg reads the end of its input.
  void ClosePipe();
  // Waits for the started ffmpeg to end. True when it ended with code 0; else `how`
  // says how it ended.
  bool Wait(std::string& how);

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

// Where the temporaries go: beside the video, on the same disk. A device named with
// --force has no folder for them; then the system's temporary folder.
std::string TemporariesFolderFor(const std::string& video);
