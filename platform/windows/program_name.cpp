#include "platform/common/program_name.h"

#include <string>

#include "platform/windows/module_path.h"
#include "platform/windows/wide_text.h"

const char* ProgramName() {
  // Without ".exe", as the program is named on every system.
  static const std::string name = Narrowed(ModulePath().stem().wstring());
  return name.c_str();
}
