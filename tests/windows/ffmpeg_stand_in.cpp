// ffmpeg.exe's stand-in for the capture's video tests under Wine. It appends the
// arguments it was given to the file EMBERFOG_STAND_IN_RECORD names (UTF-8, each
// followed by a NUL, the list by a line end), then does what EMBERFOG_STAND_IN says:
//   fail   a line on its error output, then exit code 3, reading nothing;
//   stuck  a line on its error output, then sleeps for ever, reading nothing;
//   stall  reads about ten frames, then as stuck;
//   nothing  reads its standard input to the end, writes nothing, exit code 0;
//   endless  reads its standard input to the end, then as stuck;
//   slow   as below, but reading its standard input a piece every 50 ms;
//   else   writes its inputs (-i), one after another, into its last argument,
//          "pipe:0" being its standard input.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/wide_text.h"

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[32768];
  const DWORD length = GetEnvironmentVariableW(name, value, 32768);
  return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

void WriteAll(HANDLE to, const void* bytes, DWORD count) {
  DWORD written = 0;
  WriteFile(to, bytes, count, &written, nullptr);
}

// Copies `from` into `to` to its end.
bool CopyStream(HANDLE from, HANDLE to, bool slowly) {
  std::vector<char> piece(1 << 16);
  DWORD n = 0;
  while (ReadFile(from, piece.data(), DWORD(piece.size()), &n, nullptr) && n > 0) {
    WriteAll(to, piece.data(), n);
    if (slowly) Sleep(50);
  }
  return GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_SUCCESS || n == 0;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const std::wstring record = Environment(L"EMBERFOG_STAND_IN_RECORD");
  if (!record.empty()) {
    std::string line;
    for (int i = 0; i < count; ++i) line += Narrowed(arguments[i]) + '\0';
    line += '\n';
    const HANDLE file = CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, 0, nullptr);
    WriteAll(file, line.data(), DWORD(line.size()));
    CloseHandle(file);
  }
  const std::wstring mode = Environment(L"EMBERFOG_STAND_IN");
  if (mode == L"fail") {
    const char message[] = "stand-in ffmpeg gives up\n";
    WriteAll(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1);
    return 3;
  }
  if (mode == L"stuck" || mode == L"stall" || mode == L"nothing" || mode == L"endless") {
    if (mode != L"nothing") {
      const char message[] = "stand-in ffmpeg is stuck\n";
      WriteAll(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1);
    }
    std::vector<char> piece(1 << 16);
    DWORD n = 0;
    for (int64_t read = 0; mode != L"stuck" && (mode != L"stall" || read < 2'000'000); read += n) {
      if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), piece.data(), DWORD(piece.size()), &n, nullptr) || n == 0) break;
    }
    if (mode == L"nothing") return 0;
    Sleep(INFINITE);
  }
  if (count < 2) return 1;
  const HANDLE output = CreateFileW(arguments[count - 1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE) return 1;
  for (int i = 1; i + 1 < count; ++i) {
    if (std::wstring(arguments[i]) != L"-i") continue;
    const std::wstring input = arguments[++i];
    if (input == L"pipe:0") {
      CopyStream(GetStdHandle(STD_INPUT_HANDLE), output, mode == L"slow");
      continue;
    }
    const HANDLE file = CreateFileW(input.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE || !CopyStream(file, output, false)) return 1;
    CloseHandle(file);
  }
  CloseHandle(output);
  return 0;
}
