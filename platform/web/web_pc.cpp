// The web PC: the page's clock for the retraces and ticks, the canvas as the screen,
// the page's key events as the keyboard, the text screen as the console. The intro's
// waits yield to the browser (the build uses ASYNCIFY): the page draws, plays and
// takes keys while the intro sleeps.
//
// Two clocks. The wall clock, as in the window: a wait returns at the next retrace,
// and a retrace the page was woken too late for is skipped. The exact clock, as in the
// capture: every wait is one retrace, none is skipped (a late page catches up), the
// ticks come by the retrace count, and keys are pressed as a retrace begins.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/command_line.h"
#include "platform/common/byte_hash.h"
#include "platform/common/clock.h"
#include "platform/common/crt_look.h"
#include "platform/common/frame_image.h"
#include "platform/common/machine.h"
#include "platform/common/present_delay.h"
#include "platform/pc.h"
#include "platform/web/page.h"
#include "platform/web/web.h"

namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
constexpr int kKeyPollMilliseconds = 10;

// Work is done before a retrace only while this much time is left, so that the wait
// still returns as the retrace begins.
constexpr int64_t kWorkMarginNs = 3 * kNanosecondsPerMillisecond;

uint64_t exactRetrace = 0;  // retraces waited for, on the exact clock

bool (*waitWork)() = nullptr;

bool Exact() {
  static const bool exact = page::ExactClock();
  return exact;
}
std::array<uint8_t, kScreenBytes * 4> rgba;
bool anyImagePublished = false;
uint64_t lastPublishedRetrace = 0;
bool waitingForRetrace = false;

uint64_t RetraceNow() { return Exact() ? exactRetrace : timing::RetraceAt(timing::ElapsedSinceStart()); }

uint64_t TicksNow() {
  if (Exact()) return timing::TicksDueByRetrace(exactRetrace);
  return timing::TicksDueBy(timing::ElapsedSinceStart());
}

// The CRT look at the page's size, drawn by the same code as the window's and the
// capture's, into pixels of its own that keep what was drawn.
std::unique_ptr<crt::CrtLook> crtLook;
std::vector<uint32_t> crtPixels;

// The screen in the CRT look when the page asks for it at a size that allows it.
bool DrawCrt(const uint8_t* screen, const uint8_t* dac) {
  int width = 0, height = 0;
  page::CrtSize(&width, &height);
  if (width <= 0 || !crt::Fits(height)) return false;
  if (crtLook == nullptr || crtLook->Width() != width || crtLook->Height() != height) {
    crtLook = std::make_unique<crt::CrtLook>(width, height, crt::kRgbaBytes);
    crtPixels.assign(size_t(width) * size_t(height), 0);
  }
  std::array<uint32_t, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = ExpandDacColour(dac + i * 3);
  crtLook->Draw(screen, colours.data(), crtPixels.data(), width, false);
  return true;
}

// An image's hashes: the screen's indices and the colour table's components.
struct ImageHashes {
  uint64_t screen = 0, dac = 0;
  bool operator==(const ImageHashes&) const = default;
};

ImageHashes HashesNow() { return {HashBytes(VgaMemory(), kScreenBytes), HashBytes(VgaDacComponents(), 768)}; }

ImageHashes published;  // of the image on the page, for telling a new image from the same again

// `asWaitBegins`: taken as a retrace wait began, not at a look of the scene's own (for
// the sync measurement, which tells a scene's new image from the last of the one before).
void PresentOnPage(const ImageHashes& hashes, bool asWaitBegins = false) {
  const uint8_t* screen = VgaMemory();
  const uint8_t* dac = VgaDacComponents();
  lastPublishedRetrace = RetraceNow();
  published = hashes;
  anyImagePublished = true;
  if (DrawCrt(screen, dac)) {
    page::Present(reinterpret_cast<const uint8_t*>(crtPixels.data()), crtLook->Width(), crtLook->Height(),
                  lastPublishedRetrace, hashes.screen, hashes.dac, asWaitBegins);
    return;
  }
  // The same expansion of the 6-bit colours as the capture's frames.
  const RgbImage rgb = ExpandFrame(screen, dac);
  for (size_t p = 0; p < kScreenBytes; ++p) {
    rgba[p * 4] = rgb[p * 3];
    rgba[p * 4 + 1] = rgb[p * 3 + 1];
    rgba[p * 4 + 2] = rgb[p * 3 + 2];
    rgba[p * 4 + 3] = 255;
  }
  page::Present(rgba.data(), kScreenWidth, kScreenHeight, lastPublishedRetrace, hashes.screen, hashes.dac,
                asWaitBegins);
}

// The keys the page got go to the keyboard controller, which holds a press until a
// tick has passed with it.
void DeliverKeys() {
  for (int byte; (byte = page::TakeScanCode()) >= 0;) LatchScanCode(uint8_t(byte));
}

// On the wall clock, as in the window: the keys go to the keyboard controller, and the
// main flow's first look in each retrace takes that retrace's image to the canvas (not
// again when it is the one there already), noting how long after the retrace began it
// got there. A retrace wait looks when it begins, not while it waits: the retrace it
// waited for takes its image at the scene's next look, after the frame that the scene
// copies to the screen as soon as the wait is over.
void FollowClock(bool asWaitBegins = false) {
  DeliverKeys();
  if (CurrentVideoMode() != kGraphicsMode13h || waitingForRetrace) return;
  if (anyImagePublished && RetraceNow() == lastPublishedRetrace) return;
  const ImageHashes now = HashesNow();
  if (anyImagePublished && now == published) {
    lastPublishedRetrace = RetraceNow();
    return;
  }
  PresentOnPage(now, asWaitBegins);
  timing::RecordPresentDelay(
      std::max<int64_t>(0, timing::ElapsedSinceStart() - timing::RetraceStart(lastPublishedRetrace)));
}

// Gives the browser its turn until `elapsed`, or for a moment when that has passed.
void YieldUntil(int64_t elapsed) {
  const int64_t wait = elapsed - timing::ElapsedSinceStart();
  const double milliseconds = std::ceil(double(std::max<int64_t>(wait, 0)) / kNanosecondsPerMillisecond);
  page::Sleep(unsigned(milliseconds));
}

// Does the waiting work while it lasts and the time before `deadline` allows.
void WorkUntil(int64_t deadline) {
  if (waitWork == nullptr) return;
  while (timing::ElapsedSinceStart() + kWorkMarginNs < deadline && waitWork()) {
  }
}

void WaitOnWallClock() {
  // The next retrace strictly after now, as on the PC.
  const int64_t target = timing::RetraceStart(RetraceNow() + 1);
  for (;;) {
    FollowClock();
    ServiceTimerTicks();  // a tick handler may end the program here
    const int64_t now = timing::ElapsedSinceStart();
    if (now >= target) return;
    WorkUntil(target);
    const int64_t nextTick = timing::TickDue(timing::TicksDueBy(now) + 1);
    YieldUntil(std::min(target, nextTick));
  }
}

void WaitOnExactClock() {
  const int64_t target = timing::RetraceStart(exactRetrace + 1);
  WorkUntil(target);
  // The browser gets its turn at every retrace, also when the page is behind.
  YieldUntil(target);
  while (timing::ElapsedSinceStart() < target) {
    WorkUntil(target);
    YieldUntil(target);
  }
  ++exactRetrace;
  ServiceTimerTicks();  // the ticks due by this retrace come first; one may end the run
  DeliverKeys();
}

void CopyToPage(const char* text, size_t length) { page::WriteText(text, length); }

// The console's text reaches the page as it is written, a prompt without a line end
// too, from before the intro's first line.
__attribute__((constructor)) void CopyConsoleToPage() { SetConsoleCopy(CopyToPage); }

}  // namespace

namespace web {

void SetWaitWork(bool (*work)()) { waitWork = work; }

bool ExactClock() { return Exact(); }

uint64_t ExactRetrace() { return exactRetrace; }

}  // namespace web

uint8_t ConsoleReadKey() {
  for (;;) {
    const int key = page::TakeConsoleKey();
    if (key >= 0) return uint8_t(key);
    while (waitWork != nullptr && waitWork()) {
    }
    page::Sleep(kKeyPollMilliseconds);
  }
}

uint64_t BackendTicksDue() {
  if (!timing::ClockStarted()) return 0;  // no ticks before the clock starts
  if (!Exact()) FollowClock();
  return TicksNow();
}

void BackendWaitRetrace() {
  timing::StartClock();
  if (Exact()) {
    // The frame drawn since the last retrace is finished: it is shown now.
    if (CurrentVideoMode() == kGraphicsMode13h) PresentOnPage(HashesNow());
    WaitOnExactClock();
    return;
  }
  FollowClock(true);
  waitingForRetrace = true;
  WaitOnWallClock();
  waitingForRetrace = false;
}

void BackendVideoModeChanging(uint8_t mode) {
  // The last image stays on screen until the switch.
  if (CurrentVideoMode() == kGraphicsMode13h) PresentOnPage(HashesNow());
  // The retraces and ticks count from the moment the graphics begin.
  if (mode == kGraphicsMode13h) {
    timing::StartClock();
    anyImagePublished = false;
    timing::ForgetPresentDelays();
    page::RetraceClockStarted(emscripten_get_now() - double(timing::ElapsedSinceStart()) / kNanosecondsPerMillisecond);
  }
  page::SetVideoMode(mode);
}

void BackendBeforeExit(int code) { page::Ended(code); }

void BackendRestoreConsole() {}  // the page's text screen is no terminal

// The page's options come from its address (keys=, exact), read by the page itself.
bool TakeCommandLine(int, char**, int*) { return true; }
