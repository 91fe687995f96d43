// The sound kit: sound device set-up, module loading and background playback, and
// the player's position. It stands where the PC's sound kit stood and keeps its
// operations; how it plays is its own business.
//
// No operation returns a failure. When one fails, the kit undoes what it set up,
// returns to text mode, writes "MIDAS Error: " and the failure's text, and ends the
// program with exit code 1 (an option it does not accept: "MIDAS parser error: ").
// A module file that cannot be read is named on a second line, with what is wrong.
#pragma once

#include <cstdint>

struct KitModule;  // a loaded module, owned by the kit
struct KitPlayer;  // the player of the playing module

// The player's information record; the music reads two of its fields.
struct KitPlayInfo {
  uint16_t position;  // index into the order list, from 0
  uint16_t row;       // 0 to 63
};

void KitSetDefaults();
void KitParseOption(const char* option);
void KitDetectDevice();
void KitInit();

// 0 to 64; acts on the devices the kit mixes in software. Returns a status.
int KitSetMasterVolume(uint8_t volume);
KitModule* KitLoadModule(const char* fileName);
// Starts the module at order position 0, row 0, looping over the whole order list,
// and makes its player the current one.
void KitPlayModule(KitModule* module, uint8_t extraChannels);
KitPlayer* KitCurrentPlayer();
// Points `info` at the player's record, filled for this moment: the row being heard
// and its order position, one consistent pair. Returns a status.
int KitQueryInfo(KitPlayer* player, const KitPlayInfo** info);
void KitStopModule(KitModule* module);
void KitFreeModule(KitModule* module);
void KitClose();
