/*
 * Builds the ffmpeg argument lists for a capture. EncodingCommand reads raw RGB frames at the
 * retrace rate from standard input and encodes them with libx264 into `pictures`. JoiningCommand
 * then copies that video stream unchanged into the final file and adds the WAV as AAC when there
 * is one.
 */
#include "tools/capture/ffmpeg_commands.h"

#include "platform/pc.h"
#include "tools/capture/output_paths.h"

// Three bytes (R, G, B) for each screen byte; the size_t cast does the product outside int.
const size_t kRgbFrameBytes = size_t(kScreenBytes) * 3;

std::string VideoExtension(const std::string& videoPath) {
  const std::string name = NameOf(videoPath);
  // Searched in the name alone, so a dot in a folder never counts: "out/take.mkv" gives ".mkv",
  // "out.d/take" gives ".mp4".
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? ".mp4" : name.substr(dot);
}

std::vector<std::string> EncodingCommand(const std::string& pictures, uint32_t width, uint32_t height, uint32_t fps,
                                         bool painted) {
  // Sharp pixels at 4:3: each pixel becomes a whole block first (no row doubled where
  // its neighbour is not), then the blocks are scaled smoothly to the final size.
  const uint32_t blockWidth = (width + kScreenWidth - 1) / kScreenWidth;
  // Rounded up, so the blocks are never smaller than the video: for 1440 x 1080, blockWidth is
  // (1440 + 319) / 320 = 5 and blockHeight is (1080 + 199) / 200 = 6, so the frame is scaled to
  // 1600 x 1200 by neighbour, then to 1440 x 1080 by area.
  const uint32_t blockHeight = (height + kScreenHeight - 1) / kScreenHeight;
  // Scaling in planar YUV costs a good deal less than in packed RGB.
  std::string filter = painted ? "format=yuv420p,setsar=1"
                               : "format=yuv444p,scale=" + std::to_string(kScreenWidth * blockWidth) + ":" +
                                     std::to_string(kScreenHeight * blockHeight) +
                                     ":flags=neighbor,scale=" + std::to_string(width) + ":" + std::to_string(height) +
                                     ":flags=area,format=yuv420p,setsar=1";
  // Input always comes at kRetracesPerSecond; any other rate adds ffmpeg's fps filter, which drops
  // or repeats frames to match.
  if (fps != kRetracesPerSecond) filter += ",fps=" + std::to_string(fps);
  // Painted frames arrive at the video's own size, so the raw input's size must say so or ffmpeg
  // would split the stream wrongly.
  const std::string frameSize = painted ? std::to_string(width) + "x" + std::to_string(height)
                                        : std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight);
  return {"ffmpeg",
          "-nostdin",
          "-loglevel",
          "error",
          "-y",
          "-f",
          "rawvideo",
          "-pix_fmt",
          "rgb24",
          "-video_size",
          frameSize,
          "-framerate",
          std::to_string(kRetracesPerSecond),
          "-i",
          "pipe:0",
          "-vf",
          filter,
          "-c:v",
          "libx264",
          "-preset",
          "superfast",
          "-crf",
          "18",
          pictures};
}

std::vector<std::string> JoiningCommand(const std::string& pictures, const std::string& wav,
                                        const std::string& joined) {
  std::vector<std::string> command = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", pictures};
  // Without a WAV, the joined file has pictures only.
  if (!wav.empty()) command.insert(command.end(), {"-i", wav, "-c:a", "aac", "-b:a", "192k"});
  // The video is copied, not encoded again; +faststart moves the MP4's index to the front of the
  // file.
  command.insert(command.end(), {"-c:v", "copy", "-movflags", "+faststart", joined});
  return command;
}
