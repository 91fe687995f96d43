// "emberfog": the intro's music, composed to its picture cues. Fifteen patterns of 64
// rows at speed 6, tempo 125: a row lasts 0.12 s, a pattern 7.68 s, the song 115.2 s.
// Tempo 125 makes a tick a whole number of samples at 44.1 and 48 kHz (882 and 960),
// so players that round a tick to whole samples still start every row on time.
#pragma once

#include "module.h"

namespace music {

constexpr int kSongPatterns = 15;
constexpr int kSongSpeed = 6;
constexpr int kSongTempo = 125;

Module ComposeSong();

}  // namespace music
