// What the capture asks of ffmpeg, the same on every system: the two command lines
// (the frames encoded as they stream in, then the music laid under them) and the
// names of the files around them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The extension by which ffmpeg chooses the video's format: an MP4 when there is none.
std::string VideoExtension(const std::string& videoPath);

// The private folder's name beside the video, before its random letters.
inline constexpr const char* kTemporariesPrefix = ".emberfog-capture-";
// ffmpeg's log beside the video: this, random letters, then ".log".
inline constexpr const char* kLogPrefix = "emberfog-capture-ffmpeg-";

// One frame on ffmpeg's input: 320 x 200 pixels, RGB.
extern const size_t kRgbFrameBytes;

// Frames at 70 a second, raw RGB on standard input, become `width` x `height` (4:3) at
// `fps` in `pictures`: 320 x 200 frames scaled sharp by ffmpeg, or with `painted`,
// frames already drawn at the video's size (the CRT look).
std::vector<std::string> EncodingCommand(const std::string& pictures, uint32_t width, uint32_t height, uint32_t fps,
                                         bool painted);

// `pictures` with `wav` under them (none when empty), into `joined`.
std::vector<std::string> JoiningCommand(const std::string& pictures, const std::string& wav, const std::string& joined);
