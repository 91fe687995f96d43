// The text console's output: the terminal, or whatever standard output is.
//
// The console shows what the PC's text screen showed: every byte as its code page 437
// character, written in UTF-8, and only the line end acts; a file's name in a message
// keeps its own UTF-8 characters. A control key echoed by the
// program (Escape, Enter) therefore shows as its glyph and never drives the terminal.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/common/machine.h"
#include "platform/common/program_name.h"
#include "platform/common/standard_streams.h"
#include "platform/pc.h"

namespace {

bool atLineStart = true;
void (*consoleCopy)(const char*, size_t) = nullptr;

// Code page 437's characters for 00h to 1Fh, then for 7Fh to FFh.
constexpr const char* kControlGlyphs[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};
// clang-format off
constexpr const char* kUpperGlyphs[129] = {
    "⌂", "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä",
    "Å", "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧",
    "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«",
    "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛",
    "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬",
    "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐",
    "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε",
    "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■",
    "\u00A0",
};
// clang-format on

// The copy keeps growing (the capture's console log): without memory for it, the copy
// ends and so does the run, with a line of its own.
void Copy(const char* text, size_t length) {
  if (consoleCopy == nullptr) return;
  try {
    consoleCopy(text, length);
  } catch (const std::bad_alloc&) {
    consoleCopy = nullptr;
    char line[160];
    std::snprintf(line, sizeof line, "%s: out of memory for the copy of the console", ProgramName());
    CriticalError(line);
  }
}

void WriteAll(const char* text, size_t length) {
  Copy(text, length);
  WriteToStandardOutput(text, length);
}

// The length of the whole UTF-8 character at `text` (2 to 4 bytes, no overlong form,
// no surrogate, at most U+10FFFF), or 0 where none begins.
size_t Utf8CharacterAt(const uint8_t* text, size_t left) {
  const uint8_t lead = text[0];
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0 || length > left) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
  }
  if ((lead == 0xE0 && text[1] < 0xA0) || (lead == 0xED && text[1] >= 0xA0) || (lead == 0xF0 && text[1] < 0x90) ||
      (lead == 0xF4 && text[1] >= 0x90)) {
    return 0;
  }
  return length;
}

// The bytes as the text screen shows them; plain ASCII and line ends stay as they are.
// A whole UTF-8 character also stays: it comes from a file's name in a message (the
// intro's own text is ASCII, and a key is echoed a byte at a time).
void WriteAsShown(const char* text, size_t length) {
  size_t plainRun = 0;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t byte = uint8_t(text[i]);
    const bool plain = byte == '\n' || (byte >= 0x20 && byte < 0x7F);
    if (plain) {
      ++plainRun;
      continue;
    }
    if (const size_t character = Utf8CharacterAt(reinterpret_cast<const uint8_t*>(text) + i, length - i)) {
      plainRun += character;
      i += character - 1;
      continue;
    }
    WriteAll(text + i - plainRun, plainRun);
    plainRun = 0;
    const char* glyph = byte < 0x20 ? kControlGlyphs[byte] : kUpperGlyphs[byte - 0x7F];
    WriteAll(glyph, std::strlen(glyph));
  }
  WriteAll(text + length - plainRun, plainRun);
}

}  // namespace

void ConsoleWrite(const char* text) {
  const size_t length = std::strlen(text);
  if (length == 0) return;
  WriteAsShown(text, length);
  atLineStart = text[length - 1] == '\n';
}

void ConsoleWriteLine(const char* text) {
  ConsoleWrite(text);
  WriteAll("\n", 1);
  atLineStart = true;
}

void SetConsoleCopy(void (*copy)(const char*, size_t)) { consoleCopy = copy; }

void ConsoleClearForTextMode() {
  if (!ClearTerminalScreen() && !atLineStart) {
    // No escape codes into pipes and files: only keep what follows on its own line.
    WriteAll("\n", 1);
  }
  atLineStart = true;
}
