// The music: loading and playing "emberfog.s3m" in the background, and the test of
// the music position that paces the scenes.
#pragma once

#include <cstdint>

#include "music/cues.h"

constexpr const char* kMusicFileName = "emberfog.s3m";

// Loads the module at master volume 63/64 and starts it from order position 0, row 0.
void LoadMusic(const char* fileName);
// Stops and frees the module; the sound kit stays set up.
void UnloadMusic();
// Stops and frees the module and closes the sound kit.
void ShutdownMusic();
// Whether the song has reached the cue (order position, row), by the rule the scenes
// rely on: also true at position 0 for cues at position 2 or later.
bool MusicReached(uint16_t position, uint16_t row);
inline bool MusicReached(MusicCue cue) { return MusicReached(cue.position, cue.row); }
