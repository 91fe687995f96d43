/*
 * The name the program was run by, less its folders (a GNU extension).
 */
#include "platform/common/program_name.h"

#include <cerrno>

const char* ProgramName() { return program_invocation_short_name; }
