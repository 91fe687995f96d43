// The output through a PulseAudio server (or PipeWire's pulse server), with libpulse's
// asynchronous API on a thread of its own. The server reports how long the sound it
// holds will take to be heard, the sink's own latency included (a Bluetooth headset's
// 200 ms as much as a sound card's few): the heard clock is anchored on each such
// report, asked for every 20 ms.
#pragma once

#include <memory>
#include <string>

#include "soundkit/realtime/audio_output.h"

// Whether a server answers now (connected to and left). A server that takes the
// connection but gives no answer within a second and a half is given up on: neither
// this nor an output opens through it for the rest of the run.
bool PulseOutputAvailable();
std::unique_ptr<AudioOutput> MakePulseOutput();
// The one line that says which server was given up on, or empty when none was.
std::string SilentPulseServerLine();
