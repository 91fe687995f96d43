// What the kit's shared half and its outputs (real time, offline, web) share.
#pragma once

#include <memory>

#include "soundkit/kit.h"
#include "soundkit/module_player.h"
#include "soundkit/settings.h"

struct KitModule {
  explicit KitModule(const std::vector<uint8_t>& file) : player(file) {}
  ModulePlayer player;
};

struct KitPlayer {
  KitPlayInfo info;  // the record that KitQueryInfo points at
};

// The player of the playing module; its record holds the last answer.
extern KitPlayer CurrentPlayer;

// How the settings render: rate, channels, the mixer's gain, surround.
RenderSettings RenderSettingsFor(const KitSettings& settings, uint32_t outputRate);

// ---- provided by each output ----
// Whether the machine's sound output can be opened now (detection).
bool BackendOutputAvailable();
// KitInit's work once the device is known: opens the output for the settings, or ends
// the program through KitErrorExit when it cannot.
void BackendSetUpOutput();
// The row being heard at this moment and its order position.
SongPosition BackendHeardRow();
