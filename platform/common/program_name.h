// The name the program was started by, without its folder: the start of its own lines
// ("emberfog: out of memory").
#pragma once

const char* ProgramName();
