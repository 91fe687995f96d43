// Our own lettering: a stroke font on a 4 x 6 grid, with chamfered corners, drawn as
// a distance field so that the pictures can give it any weight, bevel and glow.
#pragma once

#include <string>

#include "raster.h"

struct TextStyle {
  double unit = 6.0;     // pixels per grid step; a capital is 6 units tall
  double spacing = 1.5;  // units between letters
  double slant = 0.0;    // horizontal shift per unit of height, leaning right
};

// Width in pixels of `text` set in `style`.
double TextWidth(const std::string& text, const TextStyle& style);

// Lowers `distance` to each pixel's distance from the centre lines of the strokes of
// `text`, whose top left corner is at (left, top). Pixels farther than `reach` from
// every stroke are left alone. Fails on a character the font does not have.
void DrawText(Field& distance, const std::string& text, const TextStyle& style, double left, double top, double reach);
// The same, centred horizontally on the picture.
void DrawCentredText(Field& distance, const std::string& text, const TextStyle& style, double top, double reach);

// Distance from (x, y) to the centre lines of the strokes of `c`, in grid units, with
// (0, 0) the glyph's top left point. Fails on a character the font does not have.
double GlyphDistance(char c, double x, double y);

// A field that no stroke is near yet.
Field EmptyDistance();

// Light on a raised stroke of radius `radius`: about -1 (turned away) to 1 (facing a
// light from the upper left), from the slope of the distance field.
double BevelLight(const Field& distance, int x, int y);
