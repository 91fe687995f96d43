// The kit's own end of the program, for a failure of any of its operations.
#pragma once

// Undoes what the kit set up, returns to text mode, writes "MIDAS Error: " and the
// text, then `detail` on a line of its own when there is one (which file, and what is
// wrong with it), and ends the program with exit code 1.
[[noreturn]] void KitErrorExit(const char* text, const char* detail = nullptr);
// The same end for an option that the parser does not accept: "MIDAS parser error: ".
[[noreturn]] void KitParserErrorExit(const char* text);

// Provided by each backend: stops the music and closes the output, whatever state the
// kit is in; safe to call twice.
void KitUndoSetup();
