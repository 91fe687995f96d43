#include "soundkit/kit_error.h"

#include <string>

#include "platform/pc.h"

namespace {

[[noreturn]] void EndWithLine(const char* prefix, const char* text) {
  KitUndoSetup();
  BiosSetVideoMode(kTextMode3);
  ConsoleWriteLine((std::string(prefix) + text).c_str());
  DosExit(0);
}

}  // namespace

void KitErrorExit(const char* text) { EndWithLine("MIDAS Error: ", text); }

void KitParserErrorExit(const char* text) { EndWithLine("MIDAS parser error: ", text); }
