// "emberfog": the intro's music, composed to its picture cues. Fifteen order positions
// at speed 6, tempo 125 (a row lasts 0.12 s): whole patterns of 64 rows up to the last
// scene, one or two bars a position under the greetings, and a last pattern that slows
// down into its last chord. Tempo 125 makes a tick a whole number of samples at 44.1
// and 48 kHz (882 and 960), so players that round a tick to whole samples still start
// every row on time; the ending slows by speed alone, so that stays true.
#pragma once

#include "module.h"

namespace music {

constexpr int kSongPatterns = 15;
constexpr int kSongSpeed = 6;
constexpr int kSongTempo = 125;

Module ComposeSong();

}  // namespace music
