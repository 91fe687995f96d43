// The web page around the intro, as the platform and the sound kit call it. The page
// (web/page.js) keeps the canvas, the text screen, the key queues and the Web Audio
// output; these calls reach it on the page's main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace page {

// Whether the page asks for the exact clock (the capture's) instead of the wall clock.
bool ExactClock();

// Gives the browser its turn for `milliseconds`; the intro goes on after them. Unlike
// emscripten_sleep, a wait of 1 to 3 ms is not stretched to 4 when the intro waits
// again and again (as browsers do with timers set from timers).
void Sleep(unsigned milliseconds);

// When the browser's frame that takes an image put on the canvas at the page time
// `time` (emscripten_get_now's milliseconds) begins: the first frame whose work on the
// page's thread comes after it. `time` itself when the page draws no frames (a hidden
// tab).
double NextFrameAt(double time);

// ---- screen and console ----
// The screen as `width` x `height` RGBA pixels, shown at once; `retrace` is the retrace
// they are shown from; `asWaitBegins`, whether they were taken as a retrace wait began.
void Present(const uint8_t* rgba, int width, int height, uint64_t retrace, uint64_t screenHash, uint64_t dacHash,
             bool asWaitBegins);
// The size the page wants the CRT look drawn at (its canvas's device pixels), or 0 x 0
// for the sharp look.
void CrtSize(int* width, int* height);
void SetVideoMode(uint8_t mode);
// The retraces are counted from the page time `time` (emscripten_get_now's
// milliseconds), for a page that records.
void RetraceClockStarted(double time);
void WriteText(const char* text, size_t length);
// The next character typed on the text screen, or -1 when none is waiting.
int TakeConsoleKey();
// The next byte the keyboard delivered to the graphics, or -1 when none is waiting.
int TakeScanCode();
void Ended(int code);

// ---- data files ----
// The address of the folder the page fetched its data files from
// ("https://example.org/emberfog/").
std::string DataFolderAddress();
// Why the page has not got the data file `name`, as its fetch ended ("404 Not Found");
// empty when the fetch went well.
std::string FetchFailure(const char* name);

// ---- sound ----
bool AudioAvailable();
// Opens the output at `rate` with 1 or 2 channels; false when it cannot.
bool AudioOpen(uint32_t rate, uint8_t channels);
// Queues `samples` interleaved samples (frames times channels) behind those handed
// before.
void AudioHand(const float* frames, size_t samples);
// Drops what was handed and not yet played; it counts as played from now on.
void AudioDrop();
// The output frame heard at the page time `time`, now or a moment ahead, counted over
// all frames handed; -1 before the first is heard.
double AudioHeardFrame(double time);
// Frames handed that the output has not played yet.
double AudioQueuedFrames();
// The kit's answer on the wall clock: the module frame heard at the page time `time`
// and its row, noted by a page that records (for the sync measurement).
void AudioHeardRow(double moduleFrame, int position, int row, double time);
void AudioClose();

}  // namespace page
