// The output through the system's own sound server, tried before SDL audio: PulseAudio
// (or PipeWire's pulse server) on Linux, WASAPI on Windows. Each tells how long the
// sound it holds will take to be heard, and the heard clock is anchored on that.
#pragma once

#include <memory>
#include <string>

#include "soundkit/realtime/audio_output.h"

// Whether the server is to be tried: unless SDL_AUDIODRIVER names another driver.
bool ServerOutputWanted();
// Whether a server answers now. A server that takes the connection but gives no answer
// in time is given up on: neither this nor an output opens through it for the rest of
// the run.
bool ServerOutputAvailable();
std::unique_ptr<AudioOutput> MakeServerOutput();
// The one line that says which server was given up on, or empty when none was.
std::string SilentServerLine();
