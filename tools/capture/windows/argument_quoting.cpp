#include "tools/capture/windows/argument_quoting.h"

#include "platform/windows/wide_text.h"

namespace {

// Backslashes are plain except before a quote: there 2n of them give n, and 2n+1 give
// n and a quote that does not end the argument.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted.push_back(c);
    backslashes = 0;
  }
  quoted.append(2 * backslashes, L'\\');  // before the closing quote
  quoted.push_back(L'"');
  return quoted;
}

}  // namespace

std::wstring CommandLineOf(const std::vector<std::string>& arguments) {
  std::wstring line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line.push_back(L' ');
    line += Quoted(Widened(argument));
  }
  return line;
}
