// A started program's command line, split again as Windows programs split it, gives
// back exactly the arguments it was made from.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/wide_text.h"
#include "tools/capture/windows/argument_quoting.h"

namespace {

// Splits with CommandLineToArgvW, which follows the splitting rules Windows programs use, and
// narrows each argument to UTF-8 so that it compares with the input; the array it returns is freed
// with LocalFree.
std::vector<std::string> SplitAgain(const std::wstring& line) {
  int count = 0;
  wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrowed(split[i]));
  LocalFree(split);
  return arguments;
}

// The trailing-backslash and quote cases matter most: a backslash run left single before a closing
// quote would make that quote literal, and the argument would swallow the ones after it.
TEST(CommandLine, EveryArgumentComesBackAsItWas) {
  const std::vector<std::string> cases = {
      "plain",
      "",
      "two words",
      "C:\\Users\\me\\Videos\\intro.mp4",
      "C:\\a folder\\",
      "C:\\a folder\\\\",
      "say \"hi\"",
      "\\\"",
      "back\\\\\"slashes\\\\",
      "\"",
      "tab\there",
      "\xD0\xB2\xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBE \xE8\xA7\x86\xE9\xA2\x91.mp4",
      "format=yuv444p,scale=1280:960:flags=neighbor",
  };
  for (const std::string& argument : cases) {
    // Each case sits twice among fixed arguments, so an error that merged or shifted arguments
    // changes the whole vector, not just one entry.
    const std::vector<std::string> arguments = {"ffmpeg", argument, "-y", argument};
    EXPECT_EQ(SplitAgain(CommandLineOf(arguments)), arguments) << argument;
  }
}

}  // namespace
