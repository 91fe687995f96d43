// The arguments from the UTF-16 command line, split as the C runtime splits it.
#include "platform/common/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/windows/wide_text.h"

void TakeArgumentsInUtf8(int& argc, char**& argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return;
  // Kept for the whole run, as argv is.
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  for (int i = 0; i < count; ++i) texts.push_back(Narrowed(wide[i]));
  LocalFree(wide);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  argc = count;
  argv = pointers.data();
}
