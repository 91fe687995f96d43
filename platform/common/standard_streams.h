// Standard input, output and error as every program expects them: open. A program
// started with one of them closed would give that descriptor number to the next file
// it opens, and then write its text into that file (or read keys from it).
#pragma once

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null. Called first thing,
// before anything opens a file.
void OpenClosedStandardStreams();
