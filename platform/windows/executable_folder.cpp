/*
 * The running program's folder, converted from UTF-16 to UTF-8 text.
 */
#include "platform/common/executable_folder.h"

#include "platform/windows/module_path.h"
#include "platform/windows/wide_text.h"

std::string ExecutableFolder() { return Narrowed(ModulePath().parent_path().wstring()); }
