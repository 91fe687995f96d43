// A console window that closes as the program ends, and its last lines with it: the
// one Windows opens for a program started from Explorer (a double-click).
#pragma once

// Whether the program's console is such a window: on Windows one that no other
// program shares (GetConsoleProcessList counts the program alone); never on POSIX,
// where a terminal outlives the programs it runs.
bool ConsoleClosesWithProgram();

// In such a console, asks for a key after the last line and waits for one ("Press any
// key to close."); elsewhere, or when standard input is no console, nothing.
void KeepConsoleForAKey();
