// What the shared half of the PC stand-in and its backends tell each other. Not for
// the system's code, which sees only platform/pc.h.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- provided by the shared half ----
uint8_t* VgaMemory();
// The colour table as 768 components of 6 bits.
const uint8_t* VgaDacComponents();
uint8_t CurrentVideoMode();
// The keyboard controller receives a byte.
void LatchScanCode(uint8_t scanCode);
// The window was asked to close: Escape is pressed, ahead of any key.
void LatchCloseRequest();
// A timer tick has run: a press held on the keyboard's port gives way to what came after.
void KeyboardTickPassed();
// The n-th block request, counted from 1, fails; -1: none does.
void SetFailingBlockRequest(int requestNumber);
// Every piece of console text is also handed to `copy`, when one is set.
void SetConsoleCopy(void (*copy)(const char* text, size_t length));
// The terminal is cleared when standard output is one; elsewhere a line is ended
// when the text before did not end one.
void ConsoleClearForTextMode();

// ---- provided by each backend ----
// Timer ticks come due since the clock began, by the backend's clock.
uint64_t BackendTicksDue();
// Blocks until the next retrace begins; runs due ticks while it waits.
void BackendWaitRetrace();
// Called as a mode switch begins, while the screen still holds the old mode's image.
void BackendVideoModeChanging(uint8_t mode);
// Puts the terminal and the window back before the program ends.
void BackendBeforeExit(int code);
// Puts the terminal back alone, from any thread, when nothing else can be undone.
void BackendRestoreConsole();
