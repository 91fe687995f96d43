// A song written on one timeline of rows, with a compact notation for melodies and
// drum steps, cut into one pattern per order position at the end. A position may play
// fewer than 64 rows: its pattern then ends early with a pattern break.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "instruments.h"
#include "module.h"

namespace music {

// How a melodic voice is played: vibrato that sets in on long notes, the speed of
// glides, and a short fade before rests.
struct Phrasing {
  uint8_t vibrato = 0;        // H parameter; 0 for none
  int vibratoDelay = 3;       // rows into a note before the vibrato starts
  int vibratoMinLength = 6;   // shorter notes stay plain
  uint8_t glideSpeed = 0x08;  // G parameter for notes written with '~'
  uint8_t release = 0;        // D parameter (0x0y) on the last row before a rest
};

class Score {
 public:
  // `orderRows`: how many rows each order position plays, 1 to 64.
  Score(std::vector<int> orderRows, int channelCount);

  int Rows() const { return static_cast<int>(cells_.size()) / channels_; }
  Cell& At(int channel, int row);

  void Note(int channel, int row, Instrument instrument, int midiNote, int volume);
  void Cut(int channel, int row);
  void Volume(int channel, int row, int volume);
  void Effect(int channel, int row, Command command, uint8_t info);
  // Writes the volume on every row from first to last, moving evenly from one value to
  // the other: swells and fades that every player follows exactly.
  void Ramp(int channel, int first, int last, int from, int to);
  // A command for the whole song, such as a change of speed, in the first channel whose
  // effect column is free on that row.
  void Control(int row, Command command, uint8_t info);

  // Melody notation: space-separated tokens "PITCH/ROWS", e.g. "D5/4 F#5/2 Bb4/8";
  // "-/ROWS" is a rest (the note is cut), "=/ROWS" holds the previous note, a leading
  // '~' glides into the note instead of striking it, a trailing '!' accents it.
  // '|' marks a bar line and must fall on a multiple of 16 rows from the start.
  // Returns the row after the line.
  int Melody(int channel, int start, Instrument instrument, int volume, std::string_view line,
             const Phrasing& phrasing = {});

  // Drum steps, one character a row: 'X' full, 'x' three quarters, 'o' half, ','
  // a ghost note, '.' nothing. Spaces and '|' are for reading only.
  int Steps(int channel, int start, Instrument instrument, int volume, std::string_view steps);

  std::vector<Pattern> Patterns() const;

 private:
  std::vector<int> orderRows_;
  int channels_;
  std::vector<Cell> cells_;
};

// "C4" is MIDI 60; sharps with '#', flats with 'b'.
int ParsePitch(std::string_view name);

}  // namespace music
