// The intro asks for its sound settings on the terminal; its few options belong to
// the port, not to the intro.
#include "driver/intro.h"
#include "platform/realtime/command_line.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  if (!realtime::TakeCommandLine(argc, argv, &exitCode)) return exitCode;
  RunIntro();
}
