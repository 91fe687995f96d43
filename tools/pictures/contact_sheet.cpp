/*
 * Lays out six captioned views of the built pictures on a dark sheet, in two columns, and writes
 * the sheet as a PNG. Each view is scaled into a 4:3 box, and its caption is lettered beneath it
 * from a distance field that is enlarged by the same scale. The panels use pictures 0 to 4, so the
 * vector must hold at least five entries.
 */
#include "contact_sheet.h"

#include <algorithm>

#include "lettering.h"
#include "scene_views.h"
#include "tools/common/frame_scale.h"
#include "tools/common/png_writer.h"

namespace {

// The margin is in sheet pixels and is not multiplied by scale, while the caption height is in
// picture pixels and is multiplied by it.
constexpr int kMargin = 12;
constexpr int kCaptionHeight = 22;
constexpr int kColumns = 2;

struct Panel {
  RgbImage image;
  std::string caption;
};

// Captions are set in our own lettering, one picture pixel per unit.
void DrawCaption(std::vector<uint8_t>& sheet, int sheetWidth, int left, int top, int scale, const std::string& text) {
  TextStyle style;
  style.unit = 2.0;
  style.spacing = 1.6;
  Field letters = EmptyDistance();
  DrawText(letters, text, style, 0, 3, 2);
  // Only the top 16 rows of the caption field are copied, which leaves the rest of the 22-row
  // caption cell empty. Ink is full within 0.4 px of a stroke's centre line and gone by 1.4 px.
  for (int y = 0; y < kCaptionHeight - 6; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double ink = Clamp01(1.4 - letters.At(x, y));
      if (ink <= 0) continue;
      for (int sy = 0; sy < scale; ++sy) {
        for (int sx = 0; sx < scale; ++sx) {
          const size_t at = (size_t(top + y * scale + sy) * sheetWidth + left + x * scale + sx) * 3;
          for (int c = 0; c < 3; ++c) {
            // Taking the maximum means the ink can only brighten the grey ground, giving a warm
            // white with less blue.
            sheet[at + c] = uint8_t(std::max<double>(sheet[at + c], ink * (c == 2 ? 200 : 220)));
          }
        }
      }
    }
  }
}

}  // namespace

bool WriteContactSheet(const std::string& path, const std::vector<BuiltPicture>& pictures, int scale) {
  const Picture& opening = pictures[0].picture;
  const std::vector<Panel> panels = {
      {ViewOpening(opening, 255), "1 OPENING - FADED IN"},
      {ViewOpening(opening, 150), "1 OPENING - FADE LEVEL 150"},
      {ViewBands(opening, pictures[1].picture), "2 BANDS OVER THE POINT CLOUD"},
      {ViewMelt(pictures[2].picture), "3 OVER THE MELTING DISK"},
      {ViewOverlay(pictures[3].picture, pictures[4].picture), "4 OUTLINED OVER THE SPRAY"},
      {ViewSource(pictures[4].picture), "5 SOURCE - CONDENSED"},
  };
  // Each picture at 4:3, as the window and the capture show the 320 x 200 screen.
  const int rows = int(panels.size() + kColumns - 1) / kColumns;
  // With a 320-wide picture and scale 2, each panel is 640 x 480 and each cell 640 x 524, laid out
  // in three rows of two, on a sheet of 1316 x 1620.
  const int shownWidth = kWidth * scale, shownHeight = kWidth * 3 / 4 * scale;
  const int cellWidth = shownWidth, cellHeight = shownHeight + kCaptionHeight * scale;
  const int width = kMargin + kColumns * (cellWidth + kMargin);
  const int height = kMargin + rows * (cellHeight + kMargin);
  std::vector<uint8_t> sheet(size_t(width) * height * 3, 24);
  for (size_t p = 0; p < panels.size(); ++p) {
    const int left = kMargin + int(p % kColumns) * (cellWidth + kMargin);
    const int top = kMargin + int(p / kColumns) * (cellHeight + kMargin);
    const RgbImage shown = ScaleFrame(panels[p].image, shownWidth, shownHeight);
    for (int y = 0; y < shownHeight; ++y) {
      // The panel is copied one row at a time, because sheet rows are wider than a panel.
      std::copy_n(&shown[size_t(y) * shownWidth * 3], shownWidth * 3, &sheet[(size_t(top + y) * width + left) * 3]);
    }
    DrawCaption(sheet, width, left, top + shownHeight + 4 * scale, scale, panels[p].caption);
  }
  return WritePng(path, width, height, sheet);
}
