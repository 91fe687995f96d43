// The capture's frames at another size than the screen's, for PNG pictures and video.
#pragma once

#include <memory>

#include "platform/common/crt_look.h"
#include "platform/common/frame_image.h"

// The frame as the video shows it at `width` x `height` (4:3, each at least the
// frame's): every pixel first becomes a whole block of ceil(width / 320) x
// ceil(height / 200) pixels, so no row or column is doubled where its neighbour is
// not; the blocks are then reduced to the final size by area, so pixels stay sharp.
RgbImage ScaleFrame(const RgbImage& rgb, int width, int height);

// The capture's frames at width x height in a look: sharp (ScaleFrame; the frame as it
// is at 320x200), or the CRT look where the height allows it (crt::Fits), else sharp.
class FramePainter {
 public:
  FramePainter(Look look, int width, int height);
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // Whether the frames are drawn in the CRT look.
  bool Crt() const { return crt_ != nullptr; }
  // The screen's indices and the colour table's 768 components, as RGB.
  RgbImage Paint(const uint8_t* screen, const uint8_t* dac);

 private:
  int width_, height_;
  std::unique_ptr<crt::CrtLook> crt_;
  std::vector<uint32_t> pixels_;
};
