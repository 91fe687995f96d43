// The intro asks for its sound settings on the terminal; its few options belong to
// the port, not to the intro.
#include "driver/intro.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  if (!TakeCommandLine(argc, argv, &exitCode)) return exitCode;
  RunIntro();
}
