// The end of the program, on every path.
#include <cstdio>
#include <cstdlib>

#include "platform/common/machine.h"
#include "platform/pc.h"

void DosExit(int code) {
  BackendBeforeExit(code);
  std::fflush(nullptr);
  // Nothing of the interrupted flow may run on: no destructors, no atexit handlers.
  std::_Exit(code);
}
