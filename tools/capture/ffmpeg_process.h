// ffmpeg as each system starts it: a log for its messages, a pipe of frames into it,
// and waiting for it to end. The system's own calls are in posix/ and windows/; how
// long a write or the end may take is the same on both (ffmpeg_process.cpp): an ffmpeg
// that stops reading or never ends is given up on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The longest a frame may wait for ffmpeg to take it: one that takes nothing for this
// long has stopped reading.
inline constexpr int kLongestWriteMilliseconds = 5000;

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
  // Writes all of `bytes` into the pipe. False, with `how` saying why, when ffmpeg
  // stopped taking them, or took none of them for kLongestWriteMilliseconds (it is then stopped).
  bool Write(const uint8_t* bytes, size_t count, std::string& how);
  // Ends the frames: ffmpeg reads the end of its input.
  void ClosePipe();
  // Waits for the started ffmpeg to end, at most `seconds` (it is then stopped). True
  // when it ended with code 0; else `how` says how it ended.
  bool Wait(double seconds, std::string& how);

 private:
  // The system's own calls (posix/, windows/), under the limits above (ffmpeg_process.cpp):
  // Writes a part of `bytes`, waiting at most `milliseconds` for room in the pipe: the
  // count written, 0 when there was none, -1 when ffmpeg closed its end.
  long WriteSome(const uint8_t* bytes, size_t count, int milliseconds);
  // Whether the started ffmpeg ended within `milliseconds`; once it has, `how` is empty
  // for code 0, else how it ended, and it is forgotten.
  bool EndedWithin(int milliseconds, std::string& how);
  // Stops the started ffmpeg at once, and waits for it.
  void Stop();

  struct Handles;
  std::unique_ptr<Handles> handles_;
};

// Where the temporaries go: beside the video, on the same disk. A device named with
// --force has no folder for them; then the system's temporary folder.
std::string TemporariesFolderFor(const std::string& video);
