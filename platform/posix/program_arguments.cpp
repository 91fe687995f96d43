/*
 * Leaves the count and the arguments as they came; nothing is converted.
 */
#include "platform/common/program_arguments.h"

void TakeArgumentsInUtf8(int&, char**&) {}
