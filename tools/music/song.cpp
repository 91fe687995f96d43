#include "song.h"

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "instruments.h"
#include "music/cues.h"
#include "score.h"

namespace music {
namespace {

// Channels, and where each sits in the stereo field (0 left, 15 right).
enum Channel : int {
  kKickChannel,
  kSnareChannel,
  kHatChannel,
  kBassChannel,
  kPadLow,
  kPadMiddle,
  kPadHigh,
  kLeadChannel,
  kHarmonyChannel,
  kPluckChannel,
  kEchoChannel,
  kSweepChannel,
  kEmbersChannel,
  kChannelCount,
};
constexpr std::array<uint8_t, kChannelCount> kPans = {7, 8, 10, 7, 3, 12, 8, 7, 4, 10, 4, 8, 7};

// The mix: the loudest volume each part plays at.
constexpr int kKickLevel = 60;
constexpr int kSnareLevel = 46;
constexpr int kHatLevel = 26;
constexpr int kBassLevel = 46;
constexpr int kLeadLevel = 40;
constexpr int kHarmonyLevel = 22;
constexpr int kPluckLevel = 28;
constexpr int kEchoLevel = 12;
constexpr int kSweepLevel = 30;
constexpr int kEmbersLevel = 30;

constexpr int kEchoDelay = 3;  // rows: a dotted eighth

// The order positions' rows (music/cues.h) are a whole number of bars: whole patterns
// up to the last scene, one or two bars a position under the greetings, and a whole
// last pattern that slows down.
static_assert(std::size(kOrderRows) == kSongPatterns);

constexpr int Bar(int bar) { return 16 * bar; }

// Where the picture cues fall in the song.
constexpr int kTopBand = SongRowOf(kTopBandCue);
constexpr int kBandsGone = SongRowOf(kBandsGoneCue);
constexpr int kThinning = SongRowOf(kThinningCue);
constexpr int kBreak = SongRowOf(3, 60);  // four rows of silence before the disk
constexpr int kDisk = SongRowOf(kMeltingDiskStartCue);
constexpr int kDiskPicture = SongRowOf(kMeltPictureCue);
constexpr int kTheme = SongRowOf(kMeltingDiskEndCue);
constexpr int kLanding = SongRowOf(kOverlayGoneCue);
constexpr int kSongRows = SongRowOf(kSongPatterns, 0);

// Where the music turns between the theme and the landing.
constexpr int kBreakdown = Bar(29);  // a bar of breath after the theme
constexpr int kFill = Bar(30);       // the roll into the cadence
constexpr int kCadence = Bar(31);    // the theme's close, in two voices

struct Chord {
  std::string_view name;
  int bass;                // MIDI root for the bass
  std::array<int, 3> pad;  // three pad voices, voice-led
  uint8_t arpeggio;        // J parameter: the chord above its root
};

constexpr Chord kChords[] = {
    {"Dm", 38, {62, 65, 69}, 0x37},     {"Dmadd9", 38, {64, 65, 69}, 0x37}, {"Bb", 34, {62, 65, 70}, 0x47},
    {"Bbmaj7", 34, {62, 65, 69}, 0x47}, {"F", 41, {60, 65, 69}, 0x47},      {"C", 36, {60, 64, 67}, 0x47},
    {"Gm", 31, {62, 67, 70}, 0x37},     {"Gm7", 31, {62, 65, 70}, 0x37},    {"Asus", 33, {62, 64, 69}, 0x57},
    {"A", 33, {61, 64, 69}, 0x47},      {"A7", 33, {61, 64, 67}, 0x4A},
};

// One chord a bar, an order position between bar lines.
constexpr std::string_view kChart =
    "Dm Dm Bbmaj7 Bbmaj7 | Gm7 Gm7 Asus A | Dm Bb F C | Dm Bb Gm A | Dm Dm Bb C | "
    "A7 Dm Bb F | C | Dm Bb | Gm A | Dm | A | Gm | Bb | A | Dm Bbmaj7 Dmadd9 Dm";

std::vector<const Chord*> ChordPerBar() {
  std::vector<const Chord*> bars;
  std::size_t i = 0;
  while (i < kChart.size()) {
    while (i < kChart.size() && (kChart[i] == ' ' || kChart[i] == '|')) ++i;
    std::size_t start = i;
    while (i < kChart.size() && kChart[i] != ' ') ++i;
    if (i == start) break;
    std::string_view name = kChart.substr(start, i - start);
    const Chord* found = nullptr;
    for (const Chord& chord : kChords)
      if (chord.name == name) found = &chord;
    if (found == nullptr) throw std::runtime_error("unknown chord " + std::string(name));
    bars.push_back(found);
  }
  if (static_cast<int>(bars.size()) * 16 != kSongRows) throw std::runtime_error("chart does not fill the song");
  return bars;
}

class Song {
 public:
  Song() : score_({std::begin(kOrderRows), std::end(kOrderRows)}, kChannelCount), chords_(ChordPerBar()) {}

  Module Build() {
    Pads();
    Bass();
    Drums();
    Lead();
    Plucks();
    Sweeps();
    Embers();
    Break();
    Ritardando();

    Module module;
    module.title = "emberfog";
    module.globalVolume = 64;
    module.masterVolume = 60;
    module.initialSpeed = kSongSpeed;
    module.initialTempo = kSongTempo;
    for (uint8_t pan : kPans) module.channels.push_back({pan});
    for (int p = 0; p < kSongPatterns; ++p) module.orders.push_back(static_cast<uint8_t>(p));
    module.samples = SynthesizeInstruments();
    module.patterns = score_.Patterns();
    return module;
  }

 private:
  const Chord& ChordAt(int bar) const { return *chords_.at(static_cast<std::size_t>(bar)); }

  // How loud the pads stand in each bar.
  static int PadLevel(int bar) {
    if (bar < 8) return 24;
    if (bar < 12) return 28;
    if (bar < 21) return 26;
    if (bar < kBreakdown / 16) return 20;
    if (bar < kCadence / 16) return 28;
    if (bar < kLanding / 16) return 22;
    return 26;
  }

  // Pads: the three voices move only when their note changes, so common tones ring on.
  // They swell in from nothing, open up with the bands, sink as the points die, hold
  // back under the theme, rise in the breakdown and fade out on the last chord.
  void Pads() {
    std::array<int, 3> sounding = {-1, -1, -1};
    for (int bar = 0; bar < kSongRows / 16; ++bar) {
      int row = Bar(bar);
      if (row == kDisk) sounding = {-1, -1, -1};  // the break cut them
      for (int v = 0; v < 3; ++v) {
        int note = ChordAt(bar).pad[v];
        if (note != sounding[v]) score_.Note(kPadLow + v, row, kPad, note, PadLevel(bar));
        score_.Volume(kPadLow + v, row, PadLevel(bar));
        sounding[v] = note;
      }
    }
    for (int v = 0; v < 3; ++v) {
      int channel = kPadLow + v;
      score_.Ramp(channel, 0, 28, 0, PadLevel(0));
      score_.Ramp(channel, kThinning, kBreak - 1, PadLevel(13), 14);
      score_.Ramp(channel, kBreakdown - 8, kBreakdown, PadLevel(kBreakdown / 16 - 1), PadLevel(kBreakdown / 16));
      score_.Ramp(channel, Bar(37), kSongRows - 2, PadLevel(37), 0);
    }
  }

  // Bass: a drone in the fog, a heartbeat with the bands, eighths under the theme,
  // a glide through the breakdown, long notes in the slow ending.
  void Bass() {
    for (int bar = 0; bar < kSongRows / 16; ++bar) {
      int row = Bar(bar);
      const Chord& chord = ChordAt(bar);
      int r = chord.bass;
      int v = kBassLevel;
      if (row < kTopBand) {
        if (bar % 2 == 0) score_.Note(kBassChannel, row, kBass, r, v * 5 / 8);
        if (bar == 0) score_.Ramp(kBassChannel, 0, 24, 0, v * 5 / 8);
      } else if (row < kBandsGone) {
        score_.Note(kBassChannel, row, kBass, r, v * 7 / 8);
        score_.Note(kBassChannel, row + 10, kBass, r, v * 5 / 8);
      } else if (row < kDisk) {
        if (bar == 15) {
          score_.Melody(kBassChannel, row, kBass, v * 3 / 4, "A1/4 A1/4 A1/2 A1/2 -/4");
        } else {
          score_.Note(kBassChannel, row, kBass, r, v * 3 / 4);
        }
      } else if (row < SongRowOf(5, 0)) {
        if (row == kDisk) {
          score_.Note(kBassChannel, row, kBass, r, v);
        } else {
          Line(kBassChannel, row, r, v, {{0, 6, 1}, {0, 4, 0}, {12, 2, 0}, {0, 4, 0}});
        }
      } else if (bar == 20 || row == kFill) {
        // Walk up to the next downbeat.
        Line(kBassChannel, row, r, v, {{0, 4, 1}, {12, 4, 0}, {10, 4, 0}, {7, 4, 0}});
      } else if (row == kBreakdown) {
        // Breakdown: long notes that glide into each other.
        Phrasing gliding;
        gliding.glideSpeed = 0x06;
        score_.Melody(kBassChannel, row, kBass, v * 3 / 4, "D2/8 ~C2/4 ~Bb1/4", gliding);
      } else if (row < kLanding) {
        Line(kBassChannel, row, r, v,
             {{0, 2, 1}, {0, 2, 0}, {12, 2, 0}, {0, 2, 0}, {0, 2, 1}, {0, 2, 0}, {12, 2, 0}, {7, 2, 0}});
      } else if (row == kLanding) {
        score_.Note(kBassChannel, row, kBass, r, v);
      } else if (bar == 35) {
        score_.Note(kBassChannel, row, kBass, r, v * 3 / 4);
      } else if (bar == 36) {
        score_.Note(kBassChannel, row, kBass, r, v * 5 / 8);
      } else if (bar == 37) {
        score_.Note(kBassChannel, row, kBass, r, v / 2);
        score_.Ramp(kBassChannel, row, kSongRows - 2, v / 2, 0);
      }
    }
  }

  struct Step {
    int interval;  // semitones above the root
    int rows;
    int accent;  // 1 for the stronger beats
  };
  void Line(int channel, int row, int root, int volume, std::initializer_list<Step> steps) {
    for (const Step& s : steps) {
      score_.Note(channel, row, kBass, root + s.interval, s.accent ? volume : volume * 13 / 16);
      row += s.rows;
    }
  }

  void Beat(int bar, std::string_view kick, std::string_view snare, std::string_view hat) {
    score_.Steps(kKickChannel, Bar(bar), kKick, kKickLevel, kick);
    score_.Steps(kSnareChannel, Bar(bar), kSnare, kSnareLevel, snare);
    score_.Steps(kHatChannel, Bar(bar), kHat, kHatLevel, hat);
  }

  // Drums: none in the fog; a heartbeat with the top band, hats with the bottom one;
  // they stop when the bands go and roll into the break; half time under the disk,
  // the full beat with the theme, a fill, a breath, a roll, a driving cadence, and
  // one last hit on the landing.
  void Drums() {
    constexpr std::string_view none = "................";
    for (int bar = 8; bar <= 9; ++bar) Beat(bar, "X.........o.....", none, none);
    Beat(10, "X.........o.....", none, "..o...o...o...o.");
    Beat(11, "X.........o.....", "............,.o.", "..o...o...o...o.");
    Beat(14, none, none, "..,...,...o...o.");
    Beat(15, none, "o...o...o.o.", "o.o.o.o.xxxx");
    Beat(16, "X...............", none, none);
    for (int bar = 17; bar <= 19; ++bar)
      Beat(bar, "X.........x.....", bar == 19 ? "........X...o.x." : "........X.......", "x.o.x.o.x.o.x.o.");
    Beat(20, "X.....X.X.......", "....x...o.x.xxXX", "x.o.x.o.x.......");
    for (int bar = 21; bar < kLanding / 16; ++bar) {
      int row = Bar(bar);
      bool fourth = (bar - 20) % 4 == 0;
      if (row == kBreakdown - 16) {
        Beat(bar, "X.......X.X.X...", "....X...x.xoxxXX", "x.o.x.o.x.o.....");
      } else if (row == kBreakdown) {
        Beat(bar, none, none, "..o...o...o...o.");
      } else if (row == kFill) {
        Beat(bar, "X...X...X...X.X.", "o,o,o,o,xoxoXXXX", "x.x.x.x.x.x.x.x.");
        for (int r = 12; r < 16; ++r) score_.Effect(kSnareChannel, row + r, kRetrigger, 0x03);
      } else if (row >= kCadence) {
        Beat(bar, "X.....X.X.....x.", row == kLanding - 16 ? "....X...X.x.xxXX" : "....X.......X...",
             "x,o,x,o,x,o,x,ox");
      } else {
        Beat(bar, fourth ? "X.....X.X.....x." : "X.....X.X.......", fourth ? "....X.......X.o," : "....X.......X...",
             "x.o.x.o.x.o.x.oo");
      }
    }
    Beat(kLanding / 16, "X...............", none, none);
  }

  // The lead: a foretaste over the disk, the theme from the cue of the last scene and
  // its second half, then after a breath its close in two voices, landing on the
  // ending's first row.
  void Lead() {
    Phrasing lead;
    lead.vibrato = 0x62;
    lead.release = 0x04;
    score_.Melody(kLeadChannel, kDiskPicture, kLead, kLeadLevel * 3 / 4,
                  "A5/16 | F5/16 | G5/12 E5/4 | -/12 A4/2 C#5/2 |", lead);

    constexpr std::string_view themeOpening =
        "D5/4 F5/4 A5/6 G5/2 | F5/6 E5/2 D5/8 | C5/4 F5/4 A5/6 C6/2 | G5/12 E5/4 |";
    int row = score_.Melody(kLeadChannel, kTheme, kLead, kLeadLevel, themeOpening, lead);
    row = score_.Melody(kLeadChannel, row, kLead, kLeadLevel,
                        "D5/4 F5/4 A5/6 D6/2 | C6/4 Bb5/4 A5/6 G5/2 | G5/4 Bb5/4 A5/4 G5/4 | F5/4 E5/10 -/2 |", lead);
    if (row != kBreakdown) throw std::runtime_error("lead out of step before the breakdown");

    constexpr std::string_view cadence = "Bb5/4 A5/4 G5/6 F5/2 | F5/4 G5/4 A5/8 | A5/4 G5/4 E5/4 C#6/4 | D6/12! -/4";
    score_.Melody(kLeadChannel, kCadence, kLead, kLeadLevel * 9 / 8, cadence, lead);
    score_.Ramp(kLeadChannel, kLanding + 2, kLanding + 11, kLeadLevel * 9 / 8, 0);
    Harmony(kCadence, kLanding + 12);
  }

  // A second voice under the cadence: the nearest chord tone at least a minor third
  // below each melody note.
  void Harmony(int first, int last) {
    constexpr uint8_t kSoftVibrato = 0x42;
    for (int row = first; row < last; ++row) {
      const Cell& melody = score_.At(kLeadChannel, row);
      if (melody.note >= kNoteCut) continue;
      int midi = (melody.note >> 4) * 12 + (melody.note & 0x0F) - 48 + RootNote(kLead);
      const Chord& chord = ChordAt(row / 16);
      int best = -1;
      for (int tone : chord.pad)
        for (int octave = 0; octave <= 2; ++octave) {
          int candidate = tone + 12 * octave;
          if (candidate <= midi - 3 && candidate > best) best = candidate;
        }
      score_.Note(kHarmonyChannel, row, kLead, best, kHarmonyLevel);
    }
    for (int row = first; row < last; ++row)
      if (score_.At(kHarmonyChannel, row).command == kNoCommand && score_.At(kHarmonyChannel, row).note == kNoNote)
        score_.Effect(kHarmonyChannel, row, kVibrato, kSoftVibrato);
    score_.Ramp(kHarmonyChannel, kLanding + 2, last, kHarmonyLevel, 0);
    score_.Cut(kHarmonyChannel, last);
  }

  // Chord tones for the pluck: the pad voicing an octave up, and its lowest note two up.
  int PluckTone(int bar, int index) const {
    const Chord& chord = ChordAt(bar);
    return index < 3 ? chord.pad[index] + 12 : chord.pad[0] + 24;
  }

  // One bar of broken chord: digits pick chord tones, '.' rests. Each note comes back
  // softer a dotted eighth later on the other side.
  void Arpeggio(int bar, int volume, std::string_view steps) {
    int row = Bar(bar);
    for (char step : steps) {
      if (step >= '0' && step <= '3') {
        int note = PluckTone(bar, step - '0');
        score_.Note(kPluckChannel, row, kPluck, note, volume);
        if (row + kEchoDelay < kSongRows)
          score_.Note(kEchoChannel, row + kEchoDelay, kPluck, note, volume * kEchoLevel / kPluckLevel);
      }
      ++row;
    }
  }

  // The same chord struck on every beat and rippled by the arpeggio effect.
  void RippledChord(int bar, int volume) {
    const Chord& chord = ChordAt(bar);
    for (int r = 0; r < 16; ++r) {
      int row = Bar(bar) + r;
      if (r % 4 == 0) score_.Note(kPluckChannel, row, kPluck, chord.bass + 36, volume);
      score_.Effect(kPluckChannel, row, kArpeggio, chord.arpeggio);
    }
  }

  // Plucks: a few notes in the fog, broken chords that thin out as the points die,
  // offbeats under the theme, the breakdown's running sixteenths, a rippled chord in
  // the roll, and the theme's opening as a last memory, slowing with the song.
  void Plucks() {
    const int v = kPluckLevel;
    for (int bar = 4; bar <= 7; ++bar) Arpeggio(bar, v * 3 / 4, "0...1...2...1...");
    for (int bar = 8; bar <= 9; ++bar) Arpeggio(bar, v * 7 / 8, "0.1.2.1.0.1.2.1.");
    for (int bar = 10; bar <= 12; ++bar) Arpeggio(bar, v, "0.1.2.3.2.1.2.3.");
    Arpeggio(13, v, "3.2.1.0.3...1...");
    Arpeggio(14, v, "2.......0.......");
    score_.Ramp(kPluckChannel, kThinning, Bar(15) - 1, v, 6);
    score_.Ramp(kEchoChannel, kThinning + kEchoDelay, Bar(15) - 1, kEchoLevel, 3);
    for (int bar = 17; bar <= 19; ++bar) Arpeggio(bar, v * 3 / 4, "0.2.1.2.3.2.1.2.");
    for (int bar = 21; bar < kBreakdown / 16; ++bar) Arpeggio(bar, v * 3 / 4, "..0...1...2...1.");
    Arpeggio(kBreakdown / 16, v, "0123210123210321");
    RippledChord(kFill / 16, v);
    for (int bar = kCadence / 16; bar < kLanding / 16; ++bar) Arpeggio(bar, v * 3 / 4, "0.1.2.1.3.1.2.1.");

    // The rows are long by now: the echo follows a row behind.
    Phrasing plain;
    score_.Melody(kPluckChannel, Bar(35), kPluck, v * 3 / 4, "D5/4 F5/4 A5/6 G5/2 | F5/6 E5/2 D5/8 | D4/16", plain);
    score_.Melody(kEchoChannel, Bar(35) + 1, kPluck, kEchoLevel * 3 / 4, "D5/4 F5/4 A5/6 G5/2 | F5/6 E5/2 D5/8 | D4/15",
                  plain);
  }

  // The noise sweep rises by portamento while it swells, about three octaves whatever
  // its length, or falls away after a hit by fine volume slides.
  void Riser(int first, int last, int volume) {
    const int rows = last - first + 1;
    const uint8_t speed = static_cast<uint8_t>(std::max(1, 57 / rows));
    score_.Note(kSweepChannel, first, kSweep, 48, 2);
    for (int row = first; row <= last; ++row) score_.Effect(kSweepChannel, row, kPortaUp, speed);
    score_.Ramp(kSweepChannel, first, last, 2, volume);
    score_.Cut(kSweepChannel, last + 1);
  }
  void Wash(int row, int volume, int rows) {
    const uint8_t step = static_cast<uint8_t>(std::min(14, (volume + rows - 1) / rows));
    score_.Note(kSweepChannel, row, kSweep, 72, volume);
    for (int r = row + 1; r < row + rows; ++r)
      score_.Effect(kSweepChannel, r, kVolumeSlide, static_cast<uint8_t>(0xF0 | step));
    score_.Cut(kSweepChannel, row + rows);
  }

  void Sweeps() {
    Riser(Bar(14), kBreak - 1, kSweepLevel);
    Wash(kDisk, kSweepLevel, 16);
    Riser(Bar(20), kTheme - 1, kSweepLevel * 3 / 4);
    Wash(kTheme, kSweepLevel * 2 / 3, 8);
    Riser(kBreakdown - 16, kBreakdown - 1, kSweepLevel * 2 / 3);
    Riser(kFill, kCadence - 1, kSweepLevel);
    Wash(kCadence, kSweepLevel * 3 / 4, 8);
    Wash(kLanding, kSweepLevel, 12);
  }

  // Embers crackle at irregular moments all over the stereo field: thick in the fog,
  // sparse as the bands come, back again in the slow ending, where rows are long and
  // each row more likely to crackle. A fixed seed keeps them.
  void Embers() {
    std::minstd_rand random(1994);
    auto scatter = [&](int first, int last, unsigned chance, int volume) {
      for (int row = first; row < last; ++row) {
        if (random() % 100 >= chance) continue;
        int note = 57 + static_cast<int>(random() % 8);
        int level = volume / 3 + static_cast<int>(random() % static_cast<unsigned>(volume - volume / 3 + 1));
        uint8_t pan = static_cast<uint8_t>(2 + random() % 12);
        score_.Note(kEmbersChannel, row, kEmbers, note, level);
        score_.Effect(kEmbersChannel, row, kSpecial, static_cast<uint8_t>(0x80 | pan));
      }
    };
    scatter(0, kTopBand, 22, kEmbersLevel);
    scatter(kTopBand, kThinning, 8, kEmbersLevel * 2 / 3);
    scatter(Bar(35), kSongRows - 4, 30, kEmbersLevel);
  }

  // Before the disk everything stops for four rows.
  void Break() {
    for (int channel = 0; channel < kChannelCount; ++channel)
      if (score_.At(channel, kBreak).note == kNoNote) score_.Cut(channel, kBreak);
  }

  // The ending breathes: half time from the landing, slower for the theme's last
  // memory, then a tick longer every two rows into the last chord.
  void Ritardando() {
    score_.Control(kLanding, kSetSpeed, 12);
    score_.Control(Bar(35), kSetSpeed, 15);
    for (int r = 0; r < 32; r += 2) score_.Control(Bar(36) + r, kSetSpeed, static_cast<uint8_t>(16 + r / 2));
  }

  Score score_;
  std::vector<const Chord*> chords_;
};

}  // namespace

Module ComposeSong() { return Song().Build(); }

}  // namespace music
