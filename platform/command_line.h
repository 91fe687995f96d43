// The program's few options. The DOS program took no arguments; on Linux `emberfog
// --help` that starts a two-minute intro and takes over the terminal would surprise
// its user, so the port answers --help and --version, and --fullscreen starts the
// window in fullscreen. Without arguments the intro runs as it always has. Each
// backend answers for its own: the web page takes its options from its address.
#pragma once

// Main's first call: opens the standard streams that are closed (on /dev/null), then
// reads the arguments. False when the program is to end at once with `exitCode`:
// after --help or --version (0), or after an unknown argument (2, with the usage on
// standard error).
bool TakeCommandLine(int argc, char** argv, int* exitCode);
