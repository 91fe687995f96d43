// Each picture as its scene shows it, in 8-bit RGB, for the contact sheet. The views
// redo the few steps of each scene that decide what is seen (palette, moves,
// transparency, outline, brightening); what lies behind a picture is a plausible
// background made the scene's way, not a captured frame.
#pragma once

#include "platform/common/frame_image.h"
#include "raster.h"

// The opening picture at a level of its fade (255: complete).
RgbImage ViewOpening(const Picture& opening, int fadeLevel);
// The point cloud's mist under both bands, with the opening's colours 9 to 190.
RgbImage ViewBands(const Picture& opening, const Picture& bands);
// The picture over the melting disk after a while of melting.
RgbImage ViewMelt(const Picture& melt);
// The outlined overlay over the condensed source picture.
RgbImage ViewOverlay(const Picture& overlay, const Picture& source);
// The source picture alone, as it stands at the end of the spray.
RgbImage ViewSource(const Picture& source);
