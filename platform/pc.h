// The PC that the intro was written for, as the services it uses: DOS memory blocks,
// files, console and exit; the BIOS video modes; the VGA memory, colour table and
// retrace; the keyboard controller's data port; the system timer tick.
//
// This is the one header the system's own code includes for the machine. Which
// machine answers is chosen at link time: the real-time backend (an SDL window, the
// terminal, the wall clock) or the offline one (no window, a virtual clock, scripted
// keys), for capture and tests.
#pragma once

#include <cstdint>

// ---- The machine's clocks ------------------------------------------------------
// The display retrace comes exactly 70 times a second, so a second of music at
// 44,100 Hz is 630 samples a retrace; the timer tick 1,193,182 / 65,536 times a
// second. The tick handler runs on the main flow, for every tick that has come due,
// whenever the main flow waits for a retrace or asks the music.
constexpr uint32_t kRetracesPerSecond = 70;
// The timer chip's input clock and the divisor the BIOS programs: the tick's rate.
constexpr uint32_t kTimerInputHz = 1193182;
constexpr uint32_t kTimerDivisor = 65536;

// ---- DOS memory ----------------------------------------------------------------
// Blocks are counted in 16-byte paragraphs and named by their segment; at most
// 4,096 paragraphs (64 KB) a block, handed out zero-filled.
constexpr uint16_t kVgaSegment = 0xA000;  // never handed out as a block

// Returns false when no block can be had.
bool DosAllocateBlock(uint16_t paragraphs, uint16_t* segment);
void DosFreeBlock(uint16_t segment);
// The 64 KB of memory at a segment: an allocated block, or the VGA memory at A000h.
uint8_t* SegmentMemory(uint16_t segment);

// ---- DOS files (read only, as the intro needs) -----------------------------------
// Handles are small positive numbers; the calls return false on any DOS error.
bool DosOpenFile(const char* name, uint16_t* handle);
bool DosSeekFile(uint16_t handle, uint32_t offset);
bool DosReadFile(uint16_t handle, void* destination, uint16_t count, uint16_t* bytesRead);
bool DosCloseFile(uint16_t handle);
// Why the last open, seek, read or close failed, in words ("not found", "is a folder, not a
// file", "permission denied"...), as DOS's extended error tells it. Only regular
// files open; an open never waits.
const char* DosLastFileError();
// The program's own data files, named before any of them is opened. The DOS program
// found them in the current folder; an installed one is started from anywhere, so they
// are looked for in a few folders, and all come from the first folder that holds
// names[0] (the order is told at its one implementation, platform/common/
// data_folder.cpp). Any other name is opened as given.
void DosSetDataFiles(const char* const* names, int count);
// Where a file of that name is looked for: the data files' folder (or, when no folder
// holds them, every folder searched); the current folder for any other name.
const char* DosFileFolder(const char* name);

// ---- DOS console and exit ------------------------------------------------------
// Text appears at once, with or without a line end.
void ConsoleWrite(const char* text);
void ConsoleWriteLine(const char* text);
// One key press as its character, without echo and without Enter. A key without a
// character reads as 0, and its scan code answers the next read. End of input reads 0.
uint8_t ConsoleReadKey();
// Ends the program: puts the terminal and the display back, then exits with the code.
[[noreturn]] void DosExit(int code);
// A failure the program cannot go on from (no display for the graphics, no memory or
// thread to be had, a file it needs that fails under it) is reported to this handler,
// as DOS reports to its critical error handler, with one line that says what failed;
// the handler ends the program. Without one, or when the handler fails itself, the
// line is written and the program exits with code 1.
using CriticalErrorHandler = void (*)(const char* line);
void SetCriticalErrorHandler(CriticalErrorHandler handler);
[[noreturn]] void CriticalError(const char* line);

// ---- BIOS video ----------------------------------------------------------------
constexpr uint8_t kGraphicsMode13h = 0x13;  // 320 x 200, 256 colours
constexpr uint8_t kTextMode3 = 0x03;        // 80 x 25 colour text
// Mode 13h clears the VGA memory and loads the default colours; mode 3 clears the
// text screen.
void BiosSetVideoMode(uint8_t mode);

// ---- VGA -----------------------------------------------------------------------
// Mode 13h's screen at the start of the VGA memory: one byte a pixel, rows one after
// the other with nothing between them, pixel (x, y) at y * 320 + x.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr uint16_t kScreenRowBytes = kScreenWidth;
constexpr uint32_t kScreenBytes = kScreenWidth * kScreenHeight;  // 64,000
// The colour table: an index write, then component writes (red, green, blue; 6 bits
// each) that move on to the next entry after every third.
void VgaDacWriteIndex(uint8_t index);
void VgaDacWriteComponent(uint8_t value);
// Returns at the start of the next vertical retrace; never at once, also when called
// at the moment of one. Timer ticks that come due meanwhile run first.
void VgaWaitRetrace();

// ---- Keyboard controller -------------------------------------------------------
constexpr uint8_t kScanEscapePress = 0x01;
// The last byte the keyboard controller delivered (port 60h): a set-1 scan code,
// make code on press, make code | 80h on release.
uint8_t KeyboardLastScanCode();

// ---- System timer tick (interrupt 1Ch) -----------------------------------------
using TickHandler = void (*)();
TickHandler GetTickHandler();
void SetTickHandler(TickHandler handler);
// Runs the tick handler for every tick that has come due. The waits call it; so does
// the sound kit when the music is asked for its position.
void ServiceTimerTicks();
