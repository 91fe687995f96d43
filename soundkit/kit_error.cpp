#include "soundkit/kit_error.h"

#include <string>

#include "platform/pc.h"

namespace {

[[noreturn]] void EndWithLine(const char* prefix, const char* text, const char* note = nullptr) {
  KitUndoSetup();
  BiosSetVideoMode(kTextMode3);
  if (note != nullptr) ConsoleWriteLine(note);
  ConsoleWriteLine((std::string(prefix) + text).c_str());
  DosExit(0);
}

}  // namespace

void KitErrorExit(const char* text, const char* note) { EndWithLine("MIDAS Error: ", text, note); }

void KitParserErrorExit(const char* text) { EndWithLine("MIDAS parser error: ", text); }
