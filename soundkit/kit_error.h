// The kit's own end of the program, for a failure of any of its operations.
#pragma once

// Undoes what the kit set up, returns to text mode, writes "MIDAS Error: " and the
// text, and ends the program with exit code 0. A `note`, when given, is written on a
// line of its own just before.
[[noreturn]] void KitErrorExit(const char* text, const char* note = nullptr);
// The same end for an option that the parser does not accept: "MIDAS parser error: ".
[[noreturn]] void KitParserErrorExit(const char* text);

// Provided by each backend: stops the music and closes the output, whatever state the
// kit is in; safe to call twice.
void KitUndoSetup();
