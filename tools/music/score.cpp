/*
 * Holds a song as one flat grid of cells, row-major with channels_ cells per row, over the summed
 * rows of all order positions, and slices it into patterns at the end. Note, Cut, Volume and
 * Effect each write one cell through At, which checks bounds. Melody and Steps turn text notation
 * into those calls and return the row after what they wrote, so lines can be chained. Control and
 * Patterns put commands in the first free effect column of a row; a later Effect on that cell
 * replaces them, so Control calls belong after per-channel effects.
 */
#include "score.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace music {
namespace {

// Splits on spaces only and skips runs of them; a tab stays inside a token. Empty text gives no
// tokens.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

uint8_t TrackerNote(Instrument instrument, int midiNote) {
  // With a root of 60, MIDI 62 gives 50: octave 4, semitone 2, stored as 0x42.
  int note = midiNote - RootNote(instrument) + 48;  // 48 is C-4
  if (note < 0 || note >= 96) throw std::runtime_error("note out of range: " + std::to_string(midiNote));
  return static_cast<uint8_t>(((note / 12) << 4) | (note % 12));
}

// Clamping also keeps the byte away from the kNoVolume marker.
uint8_t VolumeByte(int volume) { return static_cast<uint8_t>(std::clamp(volume, 0, 64)); }

// The first of `channels` cells whose effect column is free, or null.
Cell* FreeEffect(Cell* cells, int channels) {
  for (int c = 0; c < channels; ++c)
    if (cells[c].command == kNoCommand) return &cells[c];
  return nullptr;
}

// Every position needs 1 to 64 rows; the sum is the score's length.
int CheckedTotal(const std::vector<int>& orderRows) {
  for (int rows : orderRows)
    if (rows < 1 || rows > kRowsPerPattern)
      throw std::runtime_error("an order position of " + std::to_string(rows) + " rows");
  return std::accumulate(orderRows.begin(), orderRows.end(), 0);
}

}  // namespace

int ParsePitch(std::string_view name) {
  // Semitones above C, indexed by letter minus 'A'.
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad pitch: " + std::string(name));
  int semitone = kSemitones[name[0] - 'A'];
  std::size_t i = 1;
  // The size check above guarantees name[1] exists. Accidentals may cross the octave: "Cb4" gives
  // 12 * 5 - 1 = 59.
  if (name[i] == '#')
    ++semitone, ++i;
  else if (name[i] == 'b')
    --semitone, ++i;
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9')
    throw std::runtime_error("bad pitch: " + std::string(name));
  // "C4" gives 12 * (4 + 1) + 0 = 60.
  return 12 * (name[i] - '0' + 1) + semitone;
}

Score::Score(std::vector<int> orderRows, int channelCount)
    : orderRows_(std::move(orderRows)),
      channels_(channelCount),
      cells_(static_cast<std::size_t>(CheckedTotal(orderRows_)) * channelCount) {}

Cell& Score::At(int channel, int row) {
  if (channel < 0 || channel >= channels_ || row < 0 || row >= Rows())
    throw std::runtime_error("cell outside the score: channel " + std::to_string(channel) + " row " +
                             std::to_string(row));
  return cells_[static_cast<std::size_t>(row) * channels_ + channel];
}

void Score::Note(int channel, int row, Instrument instrument, int midiNote, int volume) {
  Cell& cell = At(channel, row);
  cell.note = TrackerNote(instrument, midiNote);
  cell.instrument = instrument;
  cell.volume = VolumeByte(volume);
}

// Clearing the instrument keeps the cut from reloading a sample; volume and effect stay.
void Score::Cut(int channel, int row) {
  Cell& cell = At(channel, row);
  cell.note = kNoteCut;
  cell.instrument = 0;
}

void Score::Volume(int channel, int row, int volume) { At(channel, row).volume = VolumeByte(volume); }

void Score::Effect(int channel, int row, Command command, uint8_t info) {
  Cell& cell = At(channel, row);
  cell.command = command;
  cell.info = info;
}

void Score::Ramp(int channel, int first, int last, int from, int to) {
  for (int row = first; row <= last; ++row) {
    // A one-row ramp writes `to`. From 0 to 20 over rows 0 to 4 gives 0, 5, 10, 15, 20.
    double f = last == first ? 1.0 : static_cast<double>(row - first) / (last - first);
    Volume(channel, row, static_cast<int>(std::lround(from + (to - from) * f)));
  }
}

void Score::Control(int row, Command command, uint8_t info) {
  // Called only for its bounds check, before cells_ is indexed directly.
  At(0, row);  // inside the score
  Cell* free = FreeEffect(&cells_[static_cast<std::size_t>(row) * channels_], channels_);
  if (free == nullptr) throw std::runtime_error("no free effect column for a control on row " + std::to_string(row));
  free->command = command;
  free->info = info;
}

int Score::Melody(int channel, int start, Instrument instrument, int volume, std::string_view line,
                  const Phrasing& phrasing) {
  int row = start;
  int noteStart = -1;  // row of the sounding note, for vibrato
  for (std::string_view token : Tokens(line)) {
    // Bar lines write nothing and take no rows.
    if (token == "|") {
      if ((row - start) % 16 != 0) throw std::runtime_error("bar line off the bar at row " + std::to_string(row));
      continue;
    }
    bool glide = token.front() == '~';
    if (glide) token.remove_prefix(1);
    bool accent = token.back() == '!';
    if (accent) token.remove_suffix(1);
    std::size_t slash = token.find('/');
    if (slash == std::string_view::npos) throw std::runtime_error("token without length: " + std::string(token));
    std::string_view pitch = token.substr(0, slash);
    // A length that is not a number throws from std::stoi.
    int length = std::stoi(std::string(token.substr(slash + 1)));
    if (length <= 0) throw std::runtime_error("empty note: " + std::string(token));

    if (pitch == "-") {
      // The fade goes on the row before the rest, only after a note longer than one row, and
      // replaces any vibrato there.
      if (phrasing.release != 0 && noteStart >= 0 && row - 1 > noteStart)
        Effect(channel, row - 1, kVolumeSlide, phrasing.release);
      Cut(channel, row);
      noteStart = -1;
    } else if (pitch != "=") {
      // Accent adds a sixth: 40 becomes 46.
      int accentVolume = accent ? volume + volume / 6 : volume;
      if (glide) {
        // The new pitch is reached by portamento; the instrument keeps sounding.
        Cell& cell = At(channel, row);
        // No instrument is written, so the sounding sample carries on.
        cell.note = TrackerNote(instrument, ParsePitch(pitch));
        cell.volume = VolumeByte(accentVolume);
        // Two rows of portamento, so wide steps arrive too.
        Effect(channel, row, kTonePorta, phrasing.glideSpeed);
        if (length > 1) Effect(channel, row + 1, kTonePorta, phrasing.glideSpeed);
      } else {
        Note(channel, row, instrument, ParsePitch(pitch), accentVolume);
      }
      noteStart = row;
    }
    int end = row + length;
    // "=" keeps noteStart, so vibrato runs on through held rows. With delay 3 and minimum 6, an
    // 8-row note from row 0 gets vibrato on rows 3 to 7; cells with an effect keep it.
    if (phrasing.vibrato != 0 && noteStart >= 0 && end - noteStart >= phrasing.vibratoMinLength) {
      for (int r = std::max(row, noteStart + phrasing.vibratoDelay); r < end; ++r)
        if (At(channel, r).command == kNoCommand) Effect(channel, r, kVibrato, phrasing.vibrato);
    }
    row = end;
  }
  return row;
}

int Score::Steps(int channel, int start, Instrument instrument, int volume, std::string_view steps) {
  int row = start;
  for (char step : steps) {
    int level;
    switch (step) {
      // These do not advance the row, unlike '.'.
      case ' ':
      case '|': continue;
      case 'X': level = 64; break;
      case 'x': level = 48; break;
      case 'o': level = 32; break;
      case ',': level = 18; break;
      case '.': level = 0; break;
      default: throw std::runtime_error(std::string("bad step: ") + step);
    }
    // Volume scales by level: 46 with 'o' gives 46 * 32 / 64 = 23.
    if (level > 0) Note(channel, row, instrument, RootNote(instrument), volume * level / 64);
    ++row;
  }
  return row;
}

std::vector<Pattern> Score::Patterns() const {
  std::vector<Pattern> patterns(orderRows_.size());
  int first = 0;
  for (std::size_t p = 0; p < orderRows_.size(); ++p) {
    const int rows = orderRows_[p];
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < channels_; ++c)
        patterns[p][r][c] = cells_[static_cast<std::size_t>(first + r) * channels_ + c];
    // A shorter position gets a break (C00) on its last row: 32 rows put it on row 31, leaving the
    // rest of the pattern empty.
    if (rows < kRowsPerPattern) {
      Cell* free = FreeEffect(patterns[p][rows - 1].data(), channels_);
      if (free == nullptr)
        throw std::runtime_error("no free effect column for the break of pattern " + std::to_string(p));
      free->command = kPatternBreak;
      free->info = 0;
    }
    first += rows;
  }
  return patterns;
}

}  // namespace music
