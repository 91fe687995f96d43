// The module's instruments, synthesised from scratch: drums, a bass, a pad, a lead,
// a pluck, a noise sweep and crackling embers. Same code, same samples: every random
// source has a fixed seed.
#pragma once

#include <cstdint>
#include <vector>

#include "module.h"

namespace music {

// Instrument numbers as the patterns use them (1-based, in the order of the samples).
enum Instrument : uint8_t {
  kKick = 1,
  kSnare,
  kHat,
  kBass,
  kPad,
  kLead,
  kPluck,
  kSweep,
  kEmbers,
  kInstrumentCount = kEmbers,
};

// The MIDI note an instrument sounds at tracker note C-4.
int RootNote(Instrument instrument);

std::vector<Sample> SynthesizeInstruments();

}  // namespace music
