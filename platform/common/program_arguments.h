// The program's arguments in UTF-8, as the rest of the program reads text.
#pragma once

// On Linux argv is already that and stays as it is. Windows hands argv over in its
// ANSI code page, which cannot hold every script: there the arguments are read again
// from the UTF-16 command line, and `argc` and `argv` are replaced by them.
void TakeArgumentsInUtf8(int& argc, char**& argv);
