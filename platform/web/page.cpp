/*
 * Bridges the C++ side to the page object in JavaScript. Each EM_JS function is a small JavaScript
 * body called with numbers and pointers into the module's memory. The page functions wrap them,
 * turning 64-bit hashes into hex text, C buffers into strings the JavaScript fills, and a packed
 * integer back into a pair. PageSleep is asynchronous: its C++ caller is suspended until the
 * page's promise resolves.
 */
#include "platform/web/page.h"

#include <emscripten.h>

#include "platform/pc.h"

// The page object is handed to the module when the page creates it (Module.page).

// JavaScript inside: laid out by hand, as clang-format would break its operators.
// clang-format off
EM_JS(void, PagePresent, (const uint8_t* rgba, int width, int height, double retrace, const char* screenHash,
                         const char* dacHash, int asWaitBegins), {
  Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, retrace,
                      UTF8ToString(screenHash), UTF8ToString(dacHash), asWaitBegins !== 0);
});
// Width and height share one int, width in the high 16 bits: 1024x768 comes back as
// 1024*65536+768, and a null size as 0, that is 0 x 0.
EM_JS(int, PageCrtSize, (), {
  const size = Module.page.crtSize();
  return size === null ? 0 : size[0] * 65536 + size[1];
});
EM_JS(int, PageExactClock, (), { return Module.page.exactClock ? 1 : 0; });
// EM_ASYNC_JS awaits the promise, suspending and later resuming the calling C++ stack, which needs
// the build's Asyncify support.
EM_ASYNC_JS(void, PageSleep, (int milliseconds), { await Module.page.sleep(milliseconds); });
EM_JS(void, PageSetVideoMode, (int mode), { Module.page.setVideoMode(mode); });
EM_JS(void, PageRetraceClockStarted, (double time), { Module.page.retraceClockStarted(time); });
// slice copies the bytes out of the heap, so the text buffer may be reused once this returns.
EM_JS(void, PageWriteText, (const char* text, int length), {
  Module.page.writeText(HEAPU8.slice(text, text + length));
});
EM_JS(int, PageTakeConsoleKey, (), { return Module.page.takeConsoleKey(); });
EM_JS(int, PageTakeScanCode, (), { return Module.page.takeScanCode(); });
EM_JS(void, PageEnded, (int code), { Module.page.ended(code); });
// stringToUTF8 writes at most size bytes, the terminating zero included, so a longer address is
// cut short.
EM_JS(void, PageDataFolderAddress, (char* out, int size), {
  stringToUTF8(Module.page.dataFolderAddress(), out, size);
});
EM_JS(void, PageFetchFailure, (const char* name, char* out, int size), {
  stringToUTF8(Module.page.fetchFailure(UTF8ToString(name)), out, size);
});
EM_JS(int, PageAudioAvailable, (), { return Module.page.audio.available() ? 1 : 0; });
EM_JS(int, PageAudioOpen, (int rate, int channels), {
  return Module.page.audio.open(rate, channels) ? 1 : 0;
});
// frames is a byte address; shifting by 2 turns it into an index into HEAPF32's 4-byte floats.
EM_JS(void, PageAudioHand, (const float* frames, int samples), {
  Module.page.audio.hand(HEAPF32.slice(frames >> 2, (frames >> 2) + samples));
});
EM_JS(void, PageAudioDrop, (), { Module.page.audio.drop(); });
EM_JS(double, PageAudioHeardFrame, (double time), { return Module.page.audio.heardFrame(time); });
EM_JS(double, PageAudioQueuedFrames, (), { return Module.page.audio.queuedFrames(); });
EM_JS(void, PageAudioHeardRow, (double moduleFrame, int position, int row, double time), {
  Module.page.heardRow(moduleFrame, position, row, time);
});
EM_JS(double, PageNextFrameAt, (double time), { return Module.page.nextFrameAt(time); });
EM_JS(void, PageAudioClose, (), { Module.page.audio.close(); });
// clang-format on

namespace page {

namespace {

// Long enough for any address a page is likely to have; a longer one is cut short.
constexpr int kTextSize = 2048;

// Sixteen lowercase hex digits, most significant first and zero-padded: 0x1f gives fourteen zeros
// and then "1f".
void Hex(uint64_t value, char (&out)[17]) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 15; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 15];
  out[16] = '\0';
}

}  // namespace

// Unlike the text and audio calls, the pixels reach the page as a subarray, a view into the
// module's memory rather than a copy.
void Present(const uint8_t* rgba, int width, int height, uint64_t retrace, uint64_t screenHash, uint64_t dacHash,
             bool asWaitBegins) {
  char screen[17];
  char dac[17];
  Hex(screenHash, screen);
  Hex(dacHash, dac);
  // The hashes go as text since a JavaScript number holds integers exactly only up to 2^53; the
  // retrace count passes as a double.
  PagePresent(rgba, width, height, double(retrace), screen, dac, asWaitBegins ? 1 : 0);
}

void CrtSize(int* width, int* height) {
  // Unpacks the pair: 1024*65536+768 gives 1024 and 768.
  const int size = PageCrtSize();
  *width = size >> 16;
  *height = size & 0xFFFF;
}

bool ExactClock() { return PageExactClock() != 0; }
void Sleep(unsigned milliseconds) { PageSleep(int(milliseconds)); }
double NextFrameAt(double time) { return PageNextFrameAt(time); }
void SetVideoMode(uint8_t mode) { PageSetVideoMode(mode); }
void RetraceClockStarted(double time) { PageRetraceClockStarted(time); }
void WriteText(const char* text, size_t length) { PageWriteText(text, int(length)); }
int TakeConsoleKey() { return PageTakeConsoleKey(); }
int TakeScanCode() { return PageTakeScanCode(); }
void Ended(int code) { PageEnded(code); }

std::string DataFolderAddress() {
  char text[kTextSize];
  PageDataFolderAddress(text, kTextSize);
  return text;
}

std::string FetchFailure(const char* name) {
  char text[kTextSize];
  PageFetchFailure(name, text, kTextSize);
  return text;
}

bool AudioAvailable() { return PageAudioAvailable() != 0; }
bool AudioOpen(uint32_t rate, uint8_t channels) { return PageAudioOpen(int(rate), channels) != 0; }
void AudioHand(const float* frames, size_t samples) { PageAudioHand(frames, int(samples)); }
void AudioDrop() { PageAudioDrop(); }
double AudioHeardFrame(double time) { return PageAudioHeardFrame(time); }
double AudioQueuedFrames() { return PageAudioQueuedFrames(); }
void AudioHeardRow(double moduleFrame, int position, int row, double time) {
  PageAudioHeardRow(moduleFrame, position, row, time);
}
void AudioClose() { PageAudioClose(); }

}  // namespace page
