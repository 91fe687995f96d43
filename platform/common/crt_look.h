// The picture as a VGA monitor showed mode 13h, drawn on the CPU: each of the 200
// rows as two scanlines, each scanline's height growing with its colour's brightness
// (dark colours thin lines with dark gaps, bright ones nearly closing the gap), a
// magenta and green aperture grille at the output's pixel pitch and the tube's gamma.
// Across, pixels keep their sharp edges, so that lettering stays crisp.
//
// The window, the capture and the web page all draw it with this code, so it is the
// same image everywhere. Each output row takes its scanlines' light by area over the
// row, never at one point, so the scanlines stay even at any height (960, 1037, 1080...)
// and show no moire. What the row's place and each colour give is worked out when the
// size or the colours change; a frame is then a lookup per source pixel and a store per
// output pixel, as the sharp scaler's is.
//
// Like the sharp scaler, it remembers the image it drew last: rows whose pixels and
// colours did not change are not drawn again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/common/drawn_image.h"

// How the picture is shown: sharp square pixels (the default) or as the CRT drew it.
enum class Look { kSharp, kCrt };
// "sharp" or "crt", as the command lines, EMBERFOG_LOOK and the settings file name them.
inline std::optional<Look> LookNamed(const std::string& name) {
  if (name == "sharp") return Look::kSharp;
  if (name == "crt") return Look::kCrt;
  return std::nullopt;
}
inline const char* LookName(Look look) { return look == Look::kCrt ? "crt" : "sharp"; }

namespace crt {

// Output rows per scanline below which the scanlines cannot be drawn evenly: smaller
// pictures are drawn in the sharp look. 2.4 rows a scanline is 960 rows, 1280x960.
inline constexpr int kLeastHeight = 960;
inline bool Fits(int shownHeight) { return shownHeight >= kLeastHeight; }

// Where a 32-bit output pixel keeps its channels.
struct PixelLayout {
  int redShift, greenShift, blueShift;
  uint32_t opaque;  // the alpha bits, all set
};
inline constexpr PixelLayout kArgb{16, 8, 0, 0xFF000000u};       // SDL's ARGB8888
inline constexpr PixelLayout kRgbaBytes{0, 8, 16, 0xFF000000u};  // R, G, B, A in memory

// The output rows [first, end) that were written; empty when first == end.
struct DrawnRows {
  int first;
  int end;
  bool operator==(const DrawnRows&) const = default;
};

// The tube's response and the framebuffer's encoding: a component (0 to 1) to light
// (about x^2.4) and light back to a component (about x^(1/2.2)). Square roots and
// products only, so every build rounds them alike and the images are the same bytes.
double TubeLight(double component);
double EncodeLight(double light);

class CrtLook {
 public:
  CrtLook(int width, int height, PixelLayout layout = kArgb);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Draws the image (320x200 colour indices, 256 colours as 0x..RRGGBB words) into
  // `output`, `pitch` pixels a row. Only rows that changed since the last call are
  // written, unless `everything` (the output lost what it held).
  DrawnRows Draw(const uint8_t* indices, const uint32_t* colours, uint32_t* output, ptrdiff_t pitch, bool everything);
  // The source rows that the last Draw found changed: 0 to 200.
  int ChangedRows() const { return drawn_.ChangedRows(); }

 private:
  // Where an output row takes its light: from source row `row`, by its place `kind`
  // over the row's two scanlines, and from the next row too when it straddles them.
  struct OutputRow {
    uint16_t row;
    uint16_t kind;
    bool straddles;
  };
  // An output column between two source pixels, `source` and the next, of `phase`,
  // taking `weight` / 256 of the next.
  struct MixedColumn {
    int column;
    uint16_t source;
    uint8_t phase;
    uint8_t weight;
  };

  void PlanRows();
  void PlanColumns();
  void WorkOutKinds();
  void WorkOutColours(const uint32_t* colours);
  uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue) const;
  // The mixed columns a row draws: `count` of them, their columns, the words of their
  // two pixels and their weights.
  struct Mixes {
    size_t count = 0;
    std::vector<int> columns;
    std::vector<uint16_t> words;
    std::vector<uint8_t> weights;
  };

  // Where each column of a non-straddling row of `pixels` takes its pixels from the
  // row's table: runWords_ and rowMixes_.
  void Select(const uint8_t* pixels);
  // Each source pixel's pair in columns [from, to) of a row over two source rows, into
  // rowPixels_: their light added where their colours differ.
  void WorkOutStraddlingPairs(const OutputRow& plan, int from, int to);
  void DrawRow(const OutputRow& plan, uint32_t* out);
  // The columns of a row that changed: its source row's, and for a row over two source
  // rows, those of either.
  std::span<const ColumnSpan> ChangedColumns(const OutputRow& plan);
  // Draws only the columns of `spans` in a row, and the mixed columns on their edges.
  void DrawSpans(const OutputRow& plan, uint32_t* out, std::span<const ColumnSpan> spans);
  // Writes source pixels [first, end) of a row from `table`, the word of pixel c's pair
  // for a phase being word(c, phase).
  template <typename WordOf>
  void DrawColumns(uint32_t* out, const uint32_t* table, int first, int end, WordOf word) const;

  int width_, height_;
  PixelLayout layout_;
  int kinds_ = 0;
  std::vector<OutputRow> rows_;
  // Each source pixel's own columns, and the phase of the mask at the first.
  std::vector<uint16_t> runStart_, runLength_;
  std::vector<uint8_t> runPhase_;
  int longestRun_ = 0;
  int wideRuns_ = 0;        // the first runs, written wide
  size_t sparedMixes_ = 0;  // the first mixed columns, left out between two pixels of one colour
  bool halves_ = false;     // every mixed column takes half of each pixel
  std::vector<MixedColumn> mixedColumns_;
  std::vector<int16_t> mixedAfter_;  // per source pixel, its mixed column with the next, or -1
  std::vector<ColumnSpan> mergedSpans_;
  // The words of the table that each run and mixed column takes (Select): for the
  // source row `selectedRow_`, and for a row of its own pairs.
  std::vector<uint16_t> runWords_;
  Mixes rowMixes_;
  int selectedRow_ = -1;
  std::vector<uint16_t> ownRunWords_;
  Mixes ownMixes_;
  // Per kind and component (0 to 255): the component as shown, in the bright and the
  // dim columns of the mask; and for rows that straddle two source rows, the light of
  // the part over each.
  std::vector<uint8_t> shownBright_, shownDim_;
  std::vector<double> lightAbove_, lightBelow_;
  std::vector<bool> straddlingKind_;  // some row of the kind straddles two source rows
  // Per kind and colour, worked out when the colours change: the output pixels of an
  // even, an odd and an even column again (a pair in either order), and for the kinds
  // that straddle, the light of each part,
  // three components in 15-bit fixed point in one word.
  std::vector<uint32_t> pairs_;
  std::vector<uint64_t> colourAbove_, colourBelow_;
  std::vector<uint32_t> rowPixels_;  // a straddling row being drawn: each source pixel's pair
  DrawnImage drawn_{true};
};

}  // namespace crt
