// A sound kit for tests: no module, no sound; the position follows a script of the
// virtual clock, so scenes and the driver can run against any course of the music.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MusicPosition {
  uint16_t position;
  uint16_t row;
};

// The position heard at a retrace.
using MusicScript = std::function<MusicPosition(uint64_t retrace)>;

void SetMusicScript(MusicScript script);

// A song of 64-row patterns at a steady pace, starting at the clock's retrace 0.
MusicScript SteadySong(uint32_t retracesPerRow, uint16_t orderCount);

// The kit calls that the script saw, in order, as text ("load emberfog.s3m", "play",
// "volume 63", "stop", "free", "close"); for checking the music's lifecycle.
const std::vector<std::string>& ScriptedKitCalls();
