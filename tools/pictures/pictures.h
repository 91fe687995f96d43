// The five pictures of the data file, each drawn by its own file for the scene that
// shows it, with a check of the rules that scene imposes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "raster.h"

// A picture is drawn at a level of detail, 0 the finest; a higher level gives
// coarser shading and less texture, so its encoding is shorter.
using DrawPicture = Picture (*)(int detail);
// The broken rules, one line each; empty when the picture is fit for its scene.
using CheckPicture = std::vector<std::string> (*)(const Picture& picture);

struct PictureRecipe {
  const char* name;
  size_t length;  // stored bytes in the data file
  DrawPicture draw;
  CheckPicture check;
};

constexpr int kCoarsestDetail = 3;

Picture DrawOpeningPicture(int detail);
std::vector<std::string> CheckOpeningPicture(const Picture& picture);

Picture DrawBandsPicture(int detail);
std::vector<std::string> CheckBandsPicture(const Picture& picture);

Picture DrawMeltPicture(int detail);
std::vector<std::string> CheckMeltPicture(const Picture& picture);

Picture DrawOverlayPicture(int detail);
std::vector<std::string> CheckOverlayPicture(const Picture& picture);

Picture DrawSourcePicture(int detail);
std::vector<std::string> CheckSourcePicture(const Picture& picture);

// The lighthouse of the source picture, as pixel offsets: its tower with the lamp, its
// beams, and the open sky and sea (with the fog and the moon) that they must stand
// out from. Each keeps a few pixels clear of the others, as the spray blurs the edges
// between them; the land belongs to none.
struct LighthouseRegions {
  std::vector<int> tower;
  std::vector<int> beams;
  std::vector<int> skyAndSea;
};
LighthouseRegions SourceLighthouseRegions();

// In file order.
const std::vector<PictureRecipe>& PictureRecipes();

// Facts that the scenes fix and the pictures and their views share.
constexpr int kBandsShift = 962;  // the top band is moved up by this many bytes
constexpr int kBandsBottomStart = 148 * kWidth;
constexpr int kBandLength = 16000;
constexpr int kMeltTransparentFirst = 128;  // 128..240 let the disk show
constexpr int kMeltTransparentLast = 240;
constexpr int kOutlineColour = 247;
constexpr int kOverlayClearedFirstRow = 190;
constexpr int kSourceLargestValue = 25;  // values below 26 are brightened by 10
// The third scene's computed colour of entry i, 6-bit components.
Rgb SprayColour(int index);
