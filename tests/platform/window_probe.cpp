// Shows a known image in the real-time window and reports on standard output what the
// keyboard controller receives, for the window test under a virtual X server.
//
// The image: a 4x4 grid of 80x50 blocks, block (column c, row r) in colour
// 1 + 4r + c; colour i is red (13i) mod 64, green (29i + 7) mod 64, blue (47i + 3) mod 64.
// Lines written: "drawing WAY", how the window draws (see WindowDrawingWay), then
// "shown" once the image has been up for half a second; "scan XX" for
// every change of the keyboard controller's last byte, seen at a retrace; on an Escape
// press, seen by a timer tick handler as the intro's watch sees it, a line with the
// retraces, presented images and seconds since the graphics began, then "escape", and
// the program ends through text mode with exit code 0. After a minute it gives up
// with exit code 2.
//
// With the argument "--no-wait" it never waits for a retrace; it only lets the timer
// ticks run every couple of milliseconds, as a scene that copies to the screen without
// waiting and polls the music. The image must be shown all the same.
//
// With "--scene" it behaves as a scene that draws into a buffer: after each retrace
// wait it copies the known image to the screen, asks the music (a look at the world),
// then draws the next frame on the screen itself, here all colour 0, which the copy
// after the next wait replaces. The window must show the known image: a retrace's image
// is the screen at the first look after the wait, not what is drawn after it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/common/clock.h"
#include "platform/pc.h"
#include "platform/realtime/window.h"

namespace {

constexpr int kWidth = 320;
constexpr int kBlockWidth = 80;
constexpr int kBlockHeight = 50;
constexpr int kHalfSecond = 35;  // retraces
constexpr int kGiveUpAfter = 70 * 60;

std::chrono::steady_clock::time_point graphicsBegan;
int retraces = 0;

void DrawKnownImage() {
  uint8_t* screen = SegmentMemory(kVgaSegment);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      screen[y * kWidth + x] = uint8_t(1 + (y / kBlockHeight) * 4 + x / kBlockWidth);
    }
  }
  VgaDacWriteIndex(0);
  for (int i = 0; i < 256; ++i) {
    VgaDacWriteComponent(uint8_t(13 * i % 64));
    VgaDacWriteComponent(uint8_t((29 * i + 7) % 64));
    VgaDacWriteComponent(uint8_t((47 * i + 3) % 64));
  }
}

void WatchForEscape() {
  if (KeyboardLastScanCode() != kScanEscapePress) return;
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - graphicsBegan;
  char line[96];
  std::snprintf(line, sizeof line, "retraces %d presented %llu seconds %.3f", retraces,
                static_cast<unsigned long long>(realtime::PresentedImageCount()), seconds.count());
  ConsoleWriteLine(line);
  ConsoleWriteLine("escape");
  BiosSetVideoMode(kTextMode3);
  DosExit(0);
}

// The next retrace, by waiting for it or by looking at the clock until it has come.
void AwaitRetrace(bool wait) {
  if (wait) {
    VgaWaitRetrace();
    return;
  }
  const uint64_t now = timing::RetraceAt(timing::ElapsedSinceStart());
  while (timing::RetraceAt(timing::ElapsedSinceStart()) == now) {
    ServiceTimerTicks();
    ::usleep(2000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool wait = !(argc > 1 && std::strcmp(argv[1], "--no-wait") == 0);
  const bool scene = argc > 1 && std::strcmp(argv[1], "--scene") == 0;
  BiosSetVideoMode(kGraphicsMode13h);
  graphicsBegan = std::chrono::steady_clock::now();
  DrawKnownImage();
  ConsoleWriteLine(("drawing " + realtime::WindowDrawingWay()).c_str());
  SetTickHandler(WatchForEscape);
  uint8_t lastSeen = KeyboardLastScanCode();
  for (retraces = 1; retraces <= kGiveUpAfter; ++retraces) {
    AwaitRetrace(wait);
    if (scene) {
      DrawKnownImage();
      ServiceTimerTicks();
      std::memset(SegmentMemory(kVgaSegment), 0, kWidth * 200);
    }
    if (retraces == kHalfSecond) ConsoleWriteLine("shown");
    const uint8_t scanCode = KeyboardLastScanCode();
    if (scanCode != lastSeen) {
      char line[16];
      std::snprintf(line, sizeof line, "scan %02X", scanCode);
      ConsoleWriteLine(line);
      lastSeen = scanCode;
    }
  }
  BiosSetVideoMode(kTextMode3);
  DosExit(2);
}
