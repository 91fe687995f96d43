// "emberfog": the intro's music, composed to its picture cues. Fifteen patterns of 64
// rows at speed 6, tempo 120: a row lasts 0.125 s, a pattern 8 s, the song 120 s.
#pragma once

#include "module.h"

namespace music {

constexpr int kSongPatterns = 15;
constexpr int kSongSpeed = 6;
constexpr int kSongTempo = 120;

Module ComposeSong();

}  // namespace music
