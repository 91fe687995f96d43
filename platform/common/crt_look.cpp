#include "platform/common/crt_look.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/common/pixel_mix.h"
#include "platform/pc.h"

namespace crt {

namespace {

constexpr int kScanlines = 2 * kScreenHeight;  // mode 13h is double-scanned: 400 lines
// A scanline's half height, in scanlines, for black and for full light: the beam's
// spot grows with its current. The brightest nearly closes the gap to the next.
constexpr double kNarrowest = 0.28;
constexpr double kWidest = 0.46;
// The light put into each scanline, against the colour's own: the gaps between the
// lines cost brightness, and the monitor's brightness knob gave it back.
constexpr double kGain = 1.55;
// The aperture grille: even columns pass red and blue better, odd ones green. Its two
// factors average to 1, so it only shapes the light.
constexpr double kMaskBright = 1.1;
constexpr double kMaskDim = 0.9;
// Output rows fall at as many places over a source row as the height asks for (5 at
// 1000 rows, 24 at 960, 1037 at 1037); beyond this many, places are rounded to the
// nearest of this many, 1/64 of a scanline apart.
constexpr int kMostKinds = 128;
// Runs of columns this long or shorter are written this wide at once (up to 2560
// columns wide), the next run overwriting what lies beyond them.
constexpr int kShortRun = 8;
// A row with more source columns changed than this is drawn whole.
constexpr int kMostDrawnInSpans = kScreenWidth * 3 / 4;

// The light of one gun at one level: a scanline whose profile across its height is
// min(1, peak * (1 - u^2)^2), u = distance from its centre / halfHeight. A peak above 1
// flattens the top, as a beam driven hard blooms.
struct Beam {
  double halfHeight = 0;
  double peak = 0;
  double flatTo = 0;  // the u up to which the profile is clipped at 1
};

// The integral of (1 - u^2)^2 from 0 to u.
double Polynomial(double u) { return u - 2 * u * u * u / 3 + u * u * u * u * u / 5; }

// The profile's integral from 0 to u (odd in u), in units of the half height.
double Area(const Beam& beam, double u) {
  const double a = std::min(std::fabs(u), 1.0);
  double area = 0;
  if (beam.peak <= 1) {
    area = beam.peak * Polynomial(a);
  } else {
    area = a <= beam.flatTo ? a : beam.flatTo + beam.peak * (Polynomial(a) - Polynomial(beam.flatTo));
  }
  return u < 0 ? -area : area;
}

Beam WithPeak(double halfHeight, double peak) {
  Beam beam{halfHeight, peak, 0};
  if (peak > 1) beam.flatTo = std::sqrt(1 - 1 / std::sqrt(peak));
  return beam;
}

double ScanlineLight(const Beam& beam) { return 2 * beam.halfHeight * Area(beam, 1); }

// The beam whose scanline carries `light` (a scanline is 1 high), or as much as its
// height holds.
Beam BeamFor(double component) {
  const double light = TubeLight(component);
  const double halfHeight = kNarrowest + (kWidest - kNarrowest) * std::sqrt(light);
  const double target = light * kGain;
  const double unclipped = 2 * halfHeight * Polynomial(1);  // the light at peak 1
  if (target <= unclipped) return WithPeak(halfHeight, target / unclipped);
  double low = 1, high = 1e6;
  if (ScanlineLight(WithPeak(halfHeight, high)) <= target) return WithPeak(halfHeight, high);
  for (int step = 0; step < 60; ++step) {
    const double middle = std::sqrt(low * high);
    (ScanlineLight(WithPeak(halfHeight, middle)) < target ? low : high) = middle;
  }
  return WithPeak(halfHeight, low);
}

// The light of a source row's two scanlines (centres at 0.5 and 1.5) over [from, to],
// in scanlines.
double LightBetween(const Beam& beam, double from, double to) {
  if (to <= from || beam.halfHeight <= 0) return 0;
  double light = 0;
  for (const double centre : {0.5, 1.5}) {
    light +=
        beam.halfHeight * (Area(beam, (to - centre) / beam.halfHeight) - Area(beam, (from - centre) / beam.halfHeight));
  }
  return light;
}

uint8_t ShownByte(double light) { return uint8_t(std::lround(255 * EncodeLight(std::clamp(light, 0.0, 1.0)))); }

// Rows that mix two source rows' light add it up in 15-bit fixed point, three
// components in one word; 32767 is full light.
constexpr double kFullLight = 32767;
uint64_t PackLight(double red, double green, double blue) {
  auto fixed = [](double light) { return uint64_t(std::lround(std::clamp(light, 0.0, 1.0) * kFullLight)); };
  return fixed(red) << 32 | fixed(green) << 16 | fixed(blue);
}

// A sum of two such lights, 0 to 65534, as shown in the bright and the dim columns of
// the mask.
struct ShownSums {
  std::vector<uint8_t> bright, dim;
};
const ShownSums& SumsShown() {
  static const ShownSums shown = [] {
    ShownSums sums{std::vector<uint8_t>(65536), std::vector<uint8_t>(65536)};
    for (size_t i = 0; i < 65536; ++i) {
      sums.bright[i] = ShownByte(double(i) / kFullLight * kMaskBright);
      sums.dim[i] = ShownByte(double(i) / kFullLight * kMaskDim);
    }
    return sums;
  }();
  return shown;
}

// x^(1/2^n) for n = 1..7, by square roots.
std::array<double, 8> Roots(double x) {
  std::array<double, 8> roots{x};
  for (size_t n = 1; n < roots.size(); ++n) roots[n] = std::sqrt(roots[n - 1]);
  return roots;
}

}  // namespace

double TubeLight(double component) {
  const std::array<double, 8> r = Roots(component);
  return component * component * r[2] * r[3] * r[6] * r[7];  // x^2.398
}

double EncodeLight(double light) {
  const std::array<double, 8> r = Roots(light);
  return r[2] * r[3] * r[4] * r[6];  // x^0.453 = x^(1/2.207)
}

CrtLook::CrtLook(int width, int height, PixelLayout layout)
    : width_(std::max(0, width)), height_(std::max(0, height)), layout_(layout), rowPixels_(3 * kScreenWidth) {
  if (width_ == 0 || height_ == 0) return;
  PlanRows();
  PlanColumns();
  WorkOutKinds();
}

// Output row y covers scanlines [400 y / H, 400 (y + 1) / H): its source row and its
// place over that row's two scanlines, which repeats every H / gcd(400, 2 H) rows.
void CrtLook::PlanRows() {
  const int64_t span = 2 * int64_t(height_);  // a source row, in 1/H of a scanline
  const int64_t step = std::gcd(int64_t(kScanlines), span);
  const bool exact = span / step <= kMostKinds;
  kinds_ = exact ? int(span / step) : kMostKinds;
  straddlingKind_.assign(size_t(kinds_), false);
  rows_.resize(size_t(height_));
  for (int y = 0; y < height_; ++y) {
    const int64_t top = int64_t(kScanlines) * y;
    const int64_t within = top % span;
    const int row = int(top / span);
    const int kind = exact ? int(within / step) : int(within * kMostKinds / span);
    rows_[size_t(y)] = {uint16_t(row), uint16_t(kind), within + kScanlines > span && row + 1 < kScreenHeight};
    if (rows_[size_t(y)].straddles) straddlingKind_[size_t(kind)] = true;
  }
}

// Each output column takes one source pixel, or where an edge between two runs through
// it, both by their share of it: pixels keep their edges, as in the sharp look.
void CrtLook::PlanColumns() {
  runStart_.assign(kScreenWidth, 0);
  runLength_.assign(kScreenWidth, 0);
  runPhase_.assign(kScreenWidth, 0);
  for (int x = 0; x < width_; ++x) {
    // The column covers [x, x + 1) * 320 / width of the source row.
    const int64_t begin = int64_t(x) * kScreenWidth, end = begin + kScreenWidth;
    const int source = int(begin / width_);
    const int64_t edge = int64_t(source + 1) * width_;
    const int weight =
        edge < end && source + 1 < kScreenWidth ? int(((end - edge) * 256 + kScreenWidth / 2) / kScreenWidth) : 0;
    if (weight > 0 && weight < 256) {
      mixedColumns_.push_back({x, uint16_t(source), uint8_t(x & 1), uint8_t(weight)});
      continue;
    }
    const int own = weight == 256 ? source + 1 : source;
    if (runLength_[size_t(own)] == 0) {
      runStart_[size_t(own)] = uint16_t(x);
      runPhase_[size_t(own)] = uint8_t(x & 1);
    }
    runLength_[size_t(own)] = uint16_t(x + 1 - runStart_[size_t(own)]);
    longestRun_ = std::max(longestRun_, int(runLength_[size_t(own)]));
  }
  // Written wide, a run must end inside the row: the rows are drawn in place, and the
  // next row may not be drawn again. Written wide, a run shorter than kShortRun also
  // gives the column after it its own colour: a mixed column between two pixels of one
  // colour need not be drawn.
  wideRuns_ = 0;
  if (longestRun_ <= kShortRun) {
    while (wideRuns_ + 1 < kScreenWidth && runStart_[size_t(wideRuns_)] + kShortRun <= width_) ++wideRuns_;
  }
  halves_ =
      std::all_of(mixedColumns_.begin(), mixedColumns_.end(), [](const MixedColumn& m) { return m.weight == 128; });
  sparedMixes_ = 0;
  if (longestRun_ < kShortRun) {
    while (sparedMixes_ < mixedColumns_.size() && mixedColumns_[sparedMixes_].source < wideRuns_) ++sparedMixes_;
  }
  mixedAfter_.assign(kScreenWidth, -1);
  for (size_t m = 0; m < mixedColumns_.size(); ++m) mixedAfter_[mixedColumns_[m].source] = int16_t(m);
  runWords_.resize(kScreenWidth);
  for (Mixes* mixes : {&rowMixes_, &ownMixes_}) {
    mixes->columns.resize(mixedColumns_.size());
    mixes->words.resize(2 * mixedColumns_.size());
    mixes->weights.resize(mixedColumns_.size());
  }
  // A row's own pairs are one per source pixel in turn.
  ownRunWords_.resize(kScreenWidth);
  for (int c = 0; c < kScreenWidth; ++c) ownRunWords_[size_t(c)] = uint16_t(3 * c + runPhase_[size_t(c)]);
  ownMixes_.count = mixedColumns_.size();
  for (size_t m = 0; m < mixedColumns_.size(); ++m) {
    const MixedColumn& mixed = mixedColumns_[m];
    ownMixes_.columns[m] = mixed.column;
    ownMixes_.words[2 * m] = uint16_t(3 * mixed.source + mixed.phase);
    ownMixes_.words[2 * m + 1] = uint16_t(3 * (mixed.source + 1) + mixed.phase);
    ownMixes_.weights[m] = mixed.weight;
  }
}

// For each kind of row and each component, what it shows: the light of the source
// rows' scanlines over the output row, by area, through the mask, encoded.
void CrtLook::WorkOutKinds() {
  std::array<Beam, 256> beams;
  for (int v = 0; v < 256; ++v) beams[size_t(v)] = BeamFor(v / 255.0);
  const double rowHeight = double(kScanlines) / height_;  // in scanlines
  const int64_t span = 2 * int64_t(height_);
  const int64_t step = std::gcd(int64_t(kScanlines), span);
  const bool exact = span / step <= kMostKinds;
  const size_t entries = size_t(kinds_) * 256;
  shownBright_.resize(entries);
  shownDim_.resize(entries);
  lightAbove_.resize(entries);
  lightBelow_.resize(entries);
  for (int kind = 0; kind < kinds_; ++kind) {
    const double top = exact ? double(kind * step) / height_ : (kind + 0.5) * 2 / kMostKinds;
    const double bottom = top + rowHeight;
    for (int v = 0; v < 256; ++v) {
      const double above = LightBetween(beams[size_t(v)], top, std::min(2.0, bottom)) / rowHeight;
      const double below = LightBetween(beams[size_t(v)], 0, bottom - 2) / rowHeight;
      const size_t at = size_t(kind) * 256 + size_t(v);
      shownBright_[at] = ShownByte((above + below) * kMaskBright);
      shownDim_[at] = ShownByte((above + below) * kMaskDim);
      lightAbove_[at] = above;
      lightBelow_[at] = below;
    }
  }
  SumsShown();  // made once, here rather than in the middle of a frame
}

uint32_t CrtLook::Pack(uint32_t red, uint32_t green, uint32_t blue) const {
  return layout_.opaque | red << layout_.redShift | green << layout_.greenShift | blue << layout_.blueShift;
}

void CrtLook::WorkOutColours(const uint32_t* colours) {
  pairs_.resize(size_t(kinds_) * 256 * 3);
  colourAbove_.resize(size_t(kinds_) * 256);
  colourBelow_.resize(size_t(kinds_) * 256);
  for (int kind = 0; kind < kinds_; ++kind) {
    const size_t first = size_t(kind) * 256;
    const uint8_t* bright = shownBright_.data() + first;
    const uint8_t* dim = shownDim_.data() + first;
    const double* above = lightAbove_.data() + first;
    const double* below = lightBelow_.data() + first;
    for (int c = 0; c < 256; ++c) {
      const uint32_t r = colours[c] >> 16 & 0xFF, g = colours[c] >> 8 & 0xFF, b = colours[c] & 0xFF;
      uint32_t* pair = pairs_.data() + 3 * (first + size_t(c));
      pair[0] = pair[2] = Pack(bright[r], dim[g], bright[b]);
      pair[1] = Pack(dim[r], bright[g], dim[b]);
      if (!straddlingKind_[size_t(kind)]) continue;
      colourAbove_[first + size_t(c)] = PackLight(above[r], above[g], above[b]);
      colourBelow_[first + size_t(c)] = PackLight(below[r], below[g], below[b]);
    }
  }
}

namespace {

// A row over the edge between two source rows, at a column where their colours
// differ: their light adds before it is encoded. `above` and `below` are the kind's
// lights of each colour.
void StraddlingPair(const ShownSums& shown, const uint64_t* above, const uint64_t* below, const PixelLayout& layout,
                    uint32_t* pair) {
  const uint64_t light = *above + *below;
  const uint32_t r = uint32_t(light >> 32), g = uint32_t(light >> 16 & 0xFFFF), b = uint32_t(light & 0xFFFF);
  auto pack = [&](uint32_t red, uint32_t green, uint32_t blue) {
    return layout.opaque | red << layout.redShift | green << layout.greenShift | blue << layout.blueShift;
  };
  pair[0] = pair[2] = pack(shown.bright[r], shown.dim[g], shown.bright[b]);
  pair[1] = pack(shown.dim[r], shown.bright[g], shown.dim[b]);
}

// Writes a run of columns alternating `first` and `second`.
void WriteRun(uint32_t* to, int length, uint32_t first, uint32_t second) {
  int i = 0;
  for (; i + 1 < length; i += 2) {
    to[i] = first;
    to[i + 1] = second;
  }
  if (i < length) to[i] = first;
}

}  // namespace

// Where each column of a row takes its pixels from the row's table of pairs: for each
// source pixel, the word of its pair for the phase of its first column, the next word
// the other phase; for each mixed column, the words of its two pixels. One of the first
// sparedMixes_ between two pixels of one colour is left out: the run before it, written
// wide, has already given it that colour.
void CrtLook::Select(const uint8_t* pixels) {
  for (int c = 0; c < kScreenWidth; ++c) runWords_[size_t(c)] = uint16_t(3 * pixels[c] + runPhase_[size_t(c)]);
  // Every mixed column is written in its place and kept, or left to the next: in the
  // noise, whether two neighbours share a colour is a coin toss that a branch mispredicts.
  int* columns = rowMixes_.columns.data();
  uint16_t* words = rowMixes_.words.data();
  uint8_t* weights = rowMixes_.weights.data();
  size_t count = 0;
  for (size_t m = 0; m < mixedColumns_.size(); ++m) {
    const MixedColumn& mixed = mixedColumns_[m];
    const uint8_t first = pixels[mixed.source], second = pixels[mixed.source + 1u];
    columns[count] = mixed.column;
    words[2 * count] = uint16_t(3 * first + mixed.phase);
    words[2 * count + 1] = uint16_t(3 * second + mixed.phase);
    weights[count] = mixed.weight;
    count += m < sparedMixes_ && first == second ? 0 : 1;
  }
  rowMixes_.count = count;
}

void CrtLook::WorkOutStraddlingPairs(const OutputRow& plan, int from, int to) {
  const uint8_t* above = drawn_.Indices() + size_t(plan.row) * kScreenWidth;
  const uint8_t* below = above + kScreenWidth;
  const uint32_t* table = pairs_.data() + size_t(plan.kind) * 256 * 3;
  const ShownSums& shown = SumsShown();
  const uint64_t* lightAbove = colourAbove_.data() + size_t(plan.kind) * 256;
  const uint64_t* lightBelow = colourBelow_.data() + size_t(plan.kind) * 256;
  uint32_t* row = rowPixels_.data();
  for (int c = from; c < to; ++c) {
    if (above[c] == below[c]) {
      std::memcpy(row + 3 * c, table + 3 * above[c], 12);
    } else if (c > from && above[c] == above[c - 1] && below[c] == below[c - 1]) {
      std::memcpy(row + 3 * c, row + 3 * (c - 1), 12);
    } else {
      StraddlingPair(shown, lightAbove + above[c], lightBelow + below[c], layout_, row + 3 * c);
    }
  }
}

void CrtLook::DrawRow(const OutputRow& plan, uint32_t* out) {
  const uint8_t* above = drawn_.Indices() + size_t(plan.row) * kScreenWidth;
  const uint32_t* table = pairs_.data() + size_t(plan.kind) * 256 * 3;
  const uint16_t* runs = runWords_.data();
  const Mixes* mixes = &rowMixes_;
  if (!plan.straddles) {
    // The rows of one source row differ only in their table: the words are worked
    // out once for them all.
    if (selectedRow_ != plan.row) {
      Select(above);
      selectedRow_ = plan.row;
    }
  } else {
    WorkOutStraddlingPairs(plan, 0, kScreenWidth);
    table = rowPixels_.data();
    runs = ownRunWords_.data();
    mixes = &ownMixes_;
  }
  // Each source pixel's run of columns, both phases of the mask in turn: the first
  // wideRuns_ written kShortRun wide, the rest exactly.
  const uint16_t* starts = runStart_.data();
  const int wideRuns = wideRuns_;
  int c = 0;
  for (; c < wideRuns; ++c) {
    uint64_t both;  // the run's first two columns
    std::memcpy(&both, table + runs[c], 8);
    uint32_t* to = out + starts[c];
    for (int i = 0; i < kShortRun; i += 2) std::memcpy(to + i, &both, 8);
  }
  for (; c < kScreenWidth; ++c) WriteRun(out + starts[c], runLength_[size_t(c)], table[runs[c]], table[runs[c] + 1u]);
  // The columns across an edge, each mixed from its two pixels.
  const size_t mixed = mixes->count;
  const uint16_t* words = mixes->words.data();
  const uint8_t* weights = mixes->weights.data();
  const int* columns = mixes->columns.data();
  if (halves_) {
    for (size_t m = 0; m < mixed; ++m) out[columns[m]] = MeanOfPixels(table[words[2 * m]], table[words[2 * m + 1]]);
  } else {
    for (size_t m = 0; m < mixed; ++m) {
      out[columns[m]] = MixPixels(table[words[2 * m]], table[words[2 * m + 1]], weights[m]);
    }
  }
}

std::span<const ColumnSpan> CrtLook::ChangedColumns(const OutputRow& plan) {
  const std::span<const ColumnSpan> own = drawn_.ChangedColumns(plan.row);
  if (!plan.straddles) return own;
  const std::span<const ColumnSpan> next = drawn_.ChangedColumns(plan.row + 1);
  if (next.empty()) return own;
  if (own.empty()) return next;
  // Both rows' spans in order of their first column, overlapping ones joined.
  mergedSpans_.clear();
  size_t i = 0, j = 0;
  while (i < own.size() || j < next.size()) {
    const ColumnSpan span =
        j == next.size() || (i < own.size() && own[i].first <= next[j].first) ? own[i++] : next[j++];
    if (!mergedSpans_.empty() && span.first <= mergedSpans_.back().end) {
      mergedSpans_.back().end = std::max(mergedSpans_.back().end, span.end);
    } else {
      mergedSpans_.push_back(span);
    }
  }
  return mergedSpans_;
}

template <typename WordOf>
void CrtLook::DrawColumns(uint32_t* out, const uint32_t* table, int first, int end, WordOf word) const {
  // Written wide where the run's first kShortRun columns end within the last pixel's
  // own: the next runs, drawn after it, overwrite the rest.
  const int limit = runStart_[size_t(end - 1)] + runLength_[size_t(end - 1)];
  int c = first;
  for (; c < wideRuns_ && runStart_[size_t(c)] + kShortRun <= limit; ++c) {
    uint64_t both;  // the run's first two columns
    std::memcpy(&both, table + word(c, runPhase_[size_t(c)]), 8);
    uint32_t* to = out + runStart_[size_t(c)];
    for (int i = 0; i < kShortRun; i += 2) std::memcpy(to + i, &both, 8);
  }
  for (; c < end; ++c) {
    const uint32_t at = word(c, runPhase_[size_t(c)]);
    WriteRun(out + runStart_[size_t(c)], runLength_[size_t(c)], table[at], table[at + 1]);
  }
  // The mixed columns on either side of each pixel drawn.
  for (int c = std::max(first - 1, 0); c < end; ++c) {
    const int m = mixedAfter_[size_t(c)];
    if (m < 0) continue;
    const MixedColumn& mixed = mixedColumns_[size_t(m)];
    const uint32_t left = table[word(c, mixed.phase)], right = table[word(c + 1, mixed.phase)];
    out[mixed.column] = halves_ ? MeanOfPixels(left, right) : MixPixels(left, right, mixed.weight);
  }
}

void CrtLook::DrawSpans(const OutputRow& plan, uint32_t* out, std::span<const ColumnSpan> spans) {
  const uint8_t* above = drawn_.Indices() + size_t(plan.row) * kScreenWidth;
  const uint32_t* table = pairs_.data() + size_t(plan.kind) * 256 * 3;
  if (!plan.straddles) {
    for (const ColumnSpan& span : spans) {
      DrawColumns(out, table, span.first, span.end,
                  [above](int c, uint32_t phase) { return 3 * uint32_t(above[c]) + phase; });
    }
    return;
  }
  // The pairs of the pixels drawn and of their neighbours across the mixed columns.
  for (const ColumnSpan& span : spans) {
    WorkOutStraddlingPairs(plan, std::max(int(span.first) - 1, 0), std::min(int(span.end) + 1, kScreenWidth));
    DrawColumns(out, rowPixels_.data(), span.first, span.end,
                [](int c, uint32_t phase) { return 3 * uint32_t(c) + phase; });
  }
}

DrawnRows CrtLook::Draw(const uint8_t* indices, const uint32_t* colours, uint32_t* output, ptrdiff_t pitch,
                        bool everything) {
  if (width_ == 0 || height_ == 0) return {0, 0};
  if (drawn_.Take(indices, colours, everything) == 0) return {0, 0};
  if (drawn_.ColoursChanged()) WorkOutColours(colours);
  selectedRow_ = -1;
  DrawnRows written{0, 0};
  bool wroteAny = false;
  for (int y = 0; y < height_; ++y) {
    const OutputRow& plan = rows_[size_t(y)];
    if (!drawn_.RowChanged(plan.row) && !(plan.straddles && drawn_.RowChanged(plan.row + 1))) continue;
    // A row changed in few places is drawn in those; one changed nearly all across is
    // drawn whole, the cheaper way a column.
    const std::span<const ColumnSpan> spans = ChangedColumns(plan);
    int changed = 0;
    for (const ColumnSpan& span : spans) changed += span.end - span.first;
    if (changed > kMostDrawnInSpans) {
      DrawRow(plan, output + y * pitch);
    } else {
      DrawSpans(plan, output + y * pitch, spans);
    }
    if (!wroteAny) written.first = y;
    written.end = y + 1;
    wroteAny = true;
  }
  return written;
}

}  // namespace crt
