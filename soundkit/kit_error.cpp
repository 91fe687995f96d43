/*
 * Ends the run on a kit failure. It undoes the setup, restores text mode, writes one prefixed
 * message line and an optional detail line, then exits with code 1.
 */
#include "soundkit/kit_error.h"

#include <cstdio>

#include "platform/pc.h"

namespace {

[[noreturn]] void EndWithLine(const char* prefix, const char* text, const char* detail) {
  KitUndoSetup();
  BiosSetVideoMode(kTextMode3);
  char line[160];
  // snprintf cuts the line to 159 characters.
  std::snprintf(line, sizeof line, "%s%s", prefix, text);
  ConsoleWriteLine(line);
  if (detail != nullptr) ConsoleWriteLine(detail);
  // The run did not happen: the exit code says so.
  DosExit(1);
}

}  // namespace

void KitErrorExit(const char* text, const char* detail) { EndWithLine("MIDAS Error: ", text, detail); }

void KitParserErrorExit(const char* text) { EndWithLine("MIDAS parser error: ", text, nullptr); }
