// The music's cues: the order positions and rows at which the scenes change. The scenes
// ask MusicReached for them, the song is composed to them, and the sync report measures
// how soon after their rows their images are shown.
#pragma once

#include <cstdint>
#include <iterator>

struct MusicCue {
  uint16_t position;  // index into the order list, from 0
  uint16_t row;       // 0 to 63
};

// The song has left its first pattern. Cues from position 2 on also hold while the
// song stands at position 0 with a high enough row, so a scene that must not act at
// the song's start (or after it loops) asks for this one too.
constexpr MusicCue kSongUnderWayCue = {1, 63};

// The point cloud: the top band of the picture appears over it, then the bottom one;
// both go, the points thin out, and the scene ends.
constexpr MusicCue kTopBandCue = {2, 0};
constexpr MusicCue kBottomBandCue = {2, 32};
constexpr MusicCue kBandsGoneCue = {3, 0};
constexpr MusicCue kThinningCue = {3, 20};
constexpr MusicCue kPointCloudEndCue = {3, 63};

// The melting disk: it waits for its start, the picture is laid over the melt, and the
// scene ends, handing over to the picture spray.
constexpr MusicCue kMeltingDiskStartCue = {4, 0};
constexpr MusicCue kMeltPictureCue = {4, 16};
constexpr MusicCue kMeltingDiskEndCue = {5, 16};

// The picture spray: the outlined overlay leaves, and the intro ends.
constexpr MusicCue kOverlayGoneCue = {14, 0};
constexpr MusicCue kIntroEndCue = {14, 63};

// Rows each order position plays, pattern breaks ending some early: the shape the song
// is composed to, by which the capture also counts how far the run has come.
inline constexpr uint16_t kOrderRows[] = {64, 64, 64, 64, 64, 64, 16, 32, 32, 16, 16, 16, 16, 16, 64};

// A row counted from the song's start.
constexpr int SongRowOf(int position, int row) {
  int start = 0;
  for (int p = 0; p < position && p < int(std::size(kOrderRows)); ++p) start += kOrderRows[p];
  return start + row;
}
constexpr int SongRowOf(MusicCue cue) { return SongRowOf(cue.position, cue.row); }
