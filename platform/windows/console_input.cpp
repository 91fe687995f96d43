#include "platform/windows/console_input.h"

#include <windows.h>

namespace console_input {

namespace {

bool IsModifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS: return true;
    default: return false;
  }
}

}  // namespace

bool ReadKey(uint8_t* character, uint8_t* scanCode) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    // Blocking in the read: Wine's console sees the terminal's keys only on a read.
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(input, &record, 1, &count)) return false;
    if (count == 0 || record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    if (!key.bKeyDown || IsModifier(key.wVirtualKeyCode)) continue;
    const wchar_t typed = key.uChar.UnicodeChar;
    if (typed != 0) {
      // Another letter is the PC's own byte for it where code page 437 has one, else
      // some other key: an answer all the same, as its bytes are on Linux.
      char pcByte = '?';
      if (typed >= 0x80) WideCharToMultiByte(437, 0, &typed, 1, &pcByte, 1, nullptr, nullptr);
      *character = typed >= 0x80 ? uint8_t(pcByte) : uint8_t(typed);
      *scanCode = uint8_t(key.wVirtualScanCode);
      return true;
    }
    if (key.wVirtualScanCode != 0 && key.wVirtualScanCode < 0x100) {
      *character = 0;
      *scanCode = uint8_t(key.wVirtualScanCode);
      return true;
    }
  }
}

bool ReadByte(uint8_t* byte) {
  DWORD count = 0;
  return ReadFile(GetStdHandle(STD_INPUT_HANDLE), byte, 1, &count, nullptr) && count == 1;
}

bool IsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void DropTypedKeys() { FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)); }

}  // namespace console_input
