// The intro takes no arguments: it asks for its sound settings on the terminal.
#include "driver/intro.h"

int main() { RunIntro(); }
