// The output through SDL audio, for systems without a PulseAudio server. SDL tells no
// latency: the heard frame is estimated as what was handed over less one device
// buffer, the part still playing when the device asks for more.
#pragma once

#include <memory>

#include "soundkit/realtime/audio_output.h"

// Whether SDL can open an output of this format now (opened and closed, nothing played).
bool SdlOutputAvailable(const StreamFormat& format);
std::unique_ptr<AudioOutput> MakeSdlOutput();
// Ends SDL audio, once every output is closed.
void StopSdlAudio();
