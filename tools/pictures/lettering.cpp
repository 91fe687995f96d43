/*
 * Turns the stroke-font strings into strokes of grid points and measures distances to their centre
 * lines. GlyphDistance works in grid units for a single glyph. DrawText places glyphs at a pen
 * that advances by each glyph's column extent plus spacing, maps grid points to pixels with slant,
 * and lowers a Field only inside each segment's box widened by reach. TextWidth uses the same
 * extents, so centred text matches what DrawText draws. The glyph strings are parsed again on
 * every call.
 */
#include "lettering.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// Each glyph: strokes separated by '|', each a series of points written as two
// digits, column 0..4 and row 0..6. A stroke of one point is a dot.
const std::map<char, const char*>& Glyphs() {
  static const std::map<char, const char*> glyphs = {
      {'A', "06 01 10 30 41 46|03 43"},
      {'B', "06 00 30 41 42 33 03|33 44 45 36 06"},
      {'C', "41 30 10 01 05 16 36 45"},
      {'D', "00 30 41 45 36 06 00"},
      {'E', "40 00 06 46|03 33"},
      {'F', "40 00 06|03 33"},
      {'G', "41 30 10 01 05 16 36 45 43 23"},
      {'H', "00 06|40 46|03 43"},
      {'I', "00 20|10 16|06 26"},
      {'J', "40 45 36 16 05"},
      {'K', "00 06|40 13 03|13 46"},
      {'L', "00 06 46"},
      {'M', "06 00 23 40 46"},
      {'N', "06 00 46 40"},
      {'O', "10 30 41 45 36 16 05 01 10"},
      {'P', "06 00 30 41 42 33 03"},
      {'Q', "10 30 41 45 36 16 05 01 10|24 46"},
      {'R', "06 00 30 41 42 33 03|23 46"},
      {'S', "41 30 10 01 02 13 33 44 45 36 16 05"},
      {'T', "00 40|20 26"},
      {'U', "00 05 16 36 45 40"},
      {'V', "00 03 26 43 40"},
      {'W', "00 06 23 46 40"},
      {'X', "00 46|40 06"},
      {'Y', "00 23 40|23 26"},
      {'Z', "00 40 06 46"},
      {'0', "10 30 41 45 36 16 05 01 10"},
      {'1', "11 20 26|16 36"},
      {'2', "01 10 30 41 42 06 46"},
      {'3', "01 10 30 41 42 33 13|33 44 45 36 16 05"},
      {'4', "30 04 44|30 36"},
      {'5', "40 00 02 32 43 45 36 06"},
      {'6', "41 30 10 01 05 16 36 45 43 33 03"},
      {'7', "00 40 42 26"},
      {'8', "10 30 41 42 33 13 02 01 10|13 04 05 16 36 45 44 33"},
      {'9', "05 16 36 45 41 30 10 01 02 13 43"},
      {'.', "06"},
      {',', "06 17"},
      {'-', "03 23"},
      {'!', "00 04|06"},
      {'/', "06 40"},
  };
  return glyphs;
}

struct Point {
  int x, y;
};
using Stroke = std::vector<Point>;

std::vector<Stroke> ParseGlyph(char c) {
  const auto found = Glyphs().find(c);
  if (found == Glyphs().end()) Fail(std::string("the font has no letter '") + c + "'");
  // Starts with one stroke so that points before the first '|' have somewhere to go; each point is
  // two digit characters.
  std::vector<Stroke> strokes(1);
  for (const char* p = found->second; *p != '\0';) {
    if (*p == '|') {
      strokes.emplace_back();
      ++p;
    } else if (*p == ' ') {
      ++p;
    } else {
      strokes.back().push_back({p[0] - '0', p[1] - '0'});
      p += 2;
    }
  }
  return strokes;
}

// Columns the glyph spans; a space is two units wide.
void GlyphExtent(char c, int* minX, int* maxX) {
  if (c == ' ') {
    *minX = 0;
    *maxX = 2;
    return;
  }
  *minX = 4;
  *maxX = 0;
  for (const Stroke& stroke : ParseGlyph(c)) {
    for (const Point& point : stroke) {
      *minX = std::min(*minX, point.x);
      *maxX = std::max(*maxX, point.x);
    }
  }
}

}  // namespace

double GlyphDistance(char c, double x, double y) {
  // 1e9 stands for "no stroke yet", as in EmptyDistance, so any real distance replaces it.
  double nearest = 1e9;
  for (const Stroke& stroke : ParseGlyph(c)) {
    const size_t segments = stroke.size() == 1 ? 1 : stroke.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
      const Point& a = stroke[i];
      const Point& b = stroke[std::min(i + 1, stroke.size() - 1)];
      nearest = std::min(nearest, SegmentDistance(x, y, a.x, a.y, b.x, b.y));
    }
  }
  return nearest;
}

Field EmptyDistance() {
  Field field;
  std::fill(field.values.begin(), field.values.end(), 1e9);
  return field;
}

double TextWidth(const std::string& text, const TextStyle& style) {
  double units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int minX, maxX;
    GlyphExtent(text[i], &minX, &maxX);
    // Spacing goes only between letters. For "EF" at unit 6 and spacing 1.5, the width is 4 + 1.5
    // + 4 = 9.5 units, or 57 px. A slant adds the shift of the top row, which sits six rows above
    // the baseline.
    units += maxX - minX + (i + 1 < text.size() ? style.spacing : 0.0);
  }
  return units * style.unit + 6.0 * style.unit * style.slant;
}

void DrawText(Field& distance, const std::string& text, const TextStyle& style, double left, double top, double reach) {
  double penUnits = 0;
  for (const char c : text) {
    int minX, maxX;
    GlyphExtent(c, &minX, &maxX);
    if (c != ' ') {
      for (const Stroke& stroke : ParseGlyph(c)) {
        // Subtracting minX starts each glyph's first column at the pen. Row 6 stays in place, and
        // row 0 shifts right by 6 * slant units.
        auto toPixel = [&](const Point& p, double* px, double* py) {
          *px = left + (penUnits + p.x - minX + (6 - p.y) * style.slant) * style.unit;
          *py = top + p.y * style.unit;
        };
        // A stroke of one point is a dot: one segment of length zero.
        const size_t segments = stroke.size() == 1 ? 1 : stroke.size() - 1;
        for (size_t i = 0; i < segments; ++i) {
          double ax, ay, bx, by;
          toPixel(stroke[i], &ax, &ay);
          toPixel(stroke[std::min(i + 1, stroke.size() - 1)], &bx, &by);
          // The search box is the segment's bounds widened by reach and clipped to the picture, so
          // pixels beyond reach keep their value.
          const int x0 = std::max(0, int(std::floor(std::min(ax, bx) - reach)));
          const int x1 = std::min(kWidth - 1, int(std::ceil(std::max(ax, bx) + reach)));
          const int y0 = std::max(0, int(std::floor(std::min(ay, by) - reach)));
          const int y1 = std::min(kHeight - 1, int(std::ceil(std::max(ay, by) + reach)));
          for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
              // The distance is measured from integer pixel coordinates and is in pixels, because
              // the points were already scaled by unit.
              const double d = SegmentDistance(x, y, ax, ay, bx, by);
              if (d < distance.At(x, y)) distance.At(x, y) = d;
            }
          }
        }
      }
    }
    // The pen also advances after the last glyph, a step that only TextWidth leaves out.
    penUnits += maxX - minX + style.spacing;
  }
}

void DrawCentredText(Field& distance, const std::string& text, const TextStyle& style, double top, double reach) {
  // Floored so that the text starts on a whole pixel.
  DrawText(distance, text, style, std::floor((kWidth - TextWidth(text, style)) / 2), top, reach);
}

double BevelLight(const Field& distance, int x, int y) {
  // The stroke rises towards its centre line, so the slope of the surface points
  // against the distance gradient; a light from the upper left lights the strokes'
  // upper left flanks.
  const double gx = (distance.Clamped(x + 1, y) - distance.Clamped(x - 1, y)) / 2;
  const double gy = (distance.Clamped(x, y + 1) - distance.Clamped(x, y - 1)) / 2;
  const double length = std::sqrt(gx * gx + gy * gy);
  if (length < 1e-6) return 0.0;
  return std::clamp((-gx - gy) / (length * std::sqrt(2.0)), -1.0, 1.0);
}
