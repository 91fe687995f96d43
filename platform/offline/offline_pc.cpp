// The offline backend: the virtual clock, scripted keys and the retrace listeners.
#include <map>
#include <vector>

#include "platform/common/clock.h"
#include "platform/common/machine.h"
#include "platform/offline/offline.h"
#include "platform/pc.h"

namespace {

uint64_t retrace = 0;
std::string consoleKeys;
size_t nextConsoleKey = 0;
std::multimap<uint64_t, uint8_t> scheduledScanCodes;
std::vector<offline::RetraceListener> retraceListeners;
std::vector<offline::FrameListener> frameListeners;
uint64_t nextFrame = 0;  // the frame on screen, not yet handed to the listeners
std::function<void(int)> exitHook;
std::function<void(const char*, size_t)> consoleCopy;

// The image on screen since retrace `nextFrame` is final now.
void HandOnFrame() {
  for (const auto& listener : frameListeners) listener(nextFrame, VgaMemory(), VgaDacComponents());
  nextFrame = retrace;
}

}  // namespace

namespace offline {

void SetConsoleKeys(std::string keys) {
  consoleKeys = std::move(keys);
  nextConsoleKey = 0;
}

void ScheduleScanCode(uint64_t at, uint8_t scanCode) { scheduledScanCodes.emplace(at, scanCode); }

void FailBlockRequest(int requestNumber) { SetFailingBlockRequest(requestNumber); }

uint64_t CurrentRetrace() { return retrace; }

uint8_t VideoMode() { return CurrentVideoMode(); }

void AddRetraceListener(RetraceListener listener) { retraceListeners.push_back(std::move(listener)); }

void CopyConsoleTo(std::function<void(const char*, size_t)> copy) {
  consoleCopy = std::move(copy);
  SetConsoleCopy([](const char* text, size_t length) { consoleCopy(text, length); });
}

void AddFrameListener(FrameListener listener) { frameListeners.push_back(std::move(listener)); }

void SetExitHook(std::function<void(int)> hook) { exitHook = std::move(hook); }

}  // namespace offline

uint8_t ConsoleReadKey() {
  if (nextConsoleKey >= consoleKeys.size()) return 0;  // end of input, every time
  return uint8_t(consoleKeys[nextConsoleKey++]);
}

uint64_t BackendTicksDue() { return timing::TicksDueByRetrace(retrace); }

void BackendWaitRetrace() {
  ++retrace;
  // Ticks that fell due up to this retrace come first; one of them may end the run.
  // Keys scripted for the retrace are pressed as it begins, after those ticks.
  ServiceTimerTicks();
  auto [first, last] = scheduledScanCodes.equal_range(retrace);
  for (auto it = first; it != last; ++it) LatchScanCode(it->second);
  for (const auto& listener : retraceListeners) {
    listener(retrace, VgaMemory(), VgaDacComponents());
  }
  if (CurrentVideoMode() == kGraphicsMode13h) HandOnFrame();
}

void BackendVideoModeChanging(uint8_t mode) {
  // The last image stays on screen until the switch.
  if (CurrentVideoMode() == kGraphicsMode13h) HandOnFrame();
  if (mode == kGraphicsMode13h) nextFrame = retrace;
}

void BackendBeforeExit(int code) {
  if (exitHook) exitHook(code);
}

void BackendRestoreConsole() {}  // the offline console is no terminal
