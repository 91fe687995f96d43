// A terminal outlives the program: it never needs a key to stay.
#include "platform/common/own_console.h"

bool ConsoleClosesWithProgram() { return false; }

void KeepConsoleForAKey() {}
