// The offline PC: no window and no terminal keys, a virtual clock that moves only when
// the program waits for a retrace, and scripted input. The same script gives the same
// run, bit for bit. Tests and the capture tool set it up before the intro starts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace offline {

// The keys that the console reads, one byte each; after them, end of input (0).
void SetConsoleKeys(std::string keys);
// The keyboard controller receives `scanCode` when retrace `retrace` begins.
void ScheduleScanCode(uint64_t retrace, uint8_t scanCode);
// The n-th request for a memory block, counted from 1, fails.
void FailBlockRequest(int requestNumber);

// Retraces since the clock began; the virtual time is CurrentRetrace() / 70 seconds
// (kRetracesPerSecond of platform/pc.h).
uint64_t CurrentRetrace();
uint8_t VideoMode();

// Called at every retrace, after the ticks due by then have run, with the image then
// shown: the 64,000 pixels of the screen and the 768 6-bit colour components.
using RetraceListener = std::function<void(uint64_t retrace, const uint8_t* screen, const uint8_t* dac)>;
void AddRetraceListener(RetraceListener listener);

// Called with frame n, the image shown from retrace n to retrace n + 1, as soon as it
// is final: when retrace n + 1 begins, or when the graphics end while it is shown.
using FrameListener = std::function<void(uint64_t frame, const uint8_t* screen, const uint8_t* dac)>;
void AddFrameListener(FrameListener listener);

// Every piece of text the program writes on its console, also the escape codes.
void CopyConsoleTo(std::function<void(const char* text, size_t length)> copy);

// Called as the program ends, after its last text, with the exit code.
void SetExitHook(std::function<void(int code)> hook);

}  // namespace offline
