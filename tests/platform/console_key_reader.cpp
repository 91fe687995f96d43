// Reads console keys on the real-time backend and writes each as two hex digits on a
// line of its own: as many keys as the argument says, or until a signal ends it.
#include <cstdio>
#include <cstdlib>

#include "platform/pc.h"

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : -1;
  for (long i = 0; count < 0 || i < count; ++i) {
    char line[8];
    std::snprintf(line, sizeof line, "%02X", ConsoleReadKey());
    ConsoleWriteLine(line);
  }
  DosExit(0);
}
