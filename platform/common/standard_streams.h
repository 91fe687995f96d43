// Standard input, output and error as every program expects them: open. A program
// started with one of them closed would give that descriptor number to the next file
// it opens, and then write its text into that file (or read keys from it).
#pragma once

#include <cstddef>

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null. Called first thing,
// before anything opens a file.
void OpenClosedStandardStreams();

// Writes all of `text` to standard output, unbuffered, from any thread. Where it cannot
// go (a closed pipe, a full disk) it is lost and the run goes on. `text` holds whole
// UTF-8 characters. A console takes it as text in its own encoding, a pipe or a file
// as the bytes.
void WriteToStandardOutput(const char* text, size_t length);
// The same for standard error: the programs' messages.
void WriteToStandardError(const char* text, size_t length);

// Clears the terminal's screen when standard output is a terminal; false when it is
// not (a pipe, a file), and nothing is written.
bool ClearTerminalScreen();
