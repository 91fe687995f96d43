// A child run on Windows, which has no fork: the test program is started again with
// only the current test, and EMBERFOG_CHILD_RUN names which of that test's calls here
// it is to carry out. It runs the test up to that call, then the body with its
// standard output in a file this process reads back, and ends there. The calls it
// meets before that one are passed over with an empty result, as GoogleTest's own
// death tests pass over theirs: a test must not stop on an earlier result (ASSERT)
// before its later calls. The test's scratch folder is passed on
// (EMBERFOG_SCRATCH_FOLDER).
#include "tests/support/child_run.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/windows/wide_text.h"
#include "tests/support/environment.h"

namespace {

constexpr const char* kCallVariable = "EMBERFOG_CHILD_RUN";
constexpr const char* kOutputVariable = "EMBERFOG_CHILD_OUTPUT";
constexpr const char* kFolderVariable = "EMBERFOG_SCRATCH_FOLDER";

std::string CurrentTest() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(test->test_suite_name()) + "." + test->name();
}

// This call's name: the test's, and how many calls it made before.
std::string NameThisCall() {
  static std::string test;
  static int calls = 0;
  if (test != CurrentTest()) {
    test = CurrentTest();
    calls = 0;
  }
  return test + "#" + std::to_string(calls++);
}

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void SetVariable(const char* name, const std::optional<std::string>& value) {
  SetOrRemoveEnvironment(name, value ? value->c_str() : nullptr);
}

// Removed once closed; inherited by the child.
HANDLE TemporaryFile() {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  wchar_t folder[MAX_PATH], name[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"efc", 0, name)) std::abort();
  const HANDLE file =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  &inheritable, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) std::abort();
  return file;
}

[[noreturn]] void CarryOut(const std::function<void()>& body) {
  const auto output = reinterpret_cast<HANDLE>(std::strtoull(std::getenv(kOutputVariable), nullptr, 10));
  std::fflush(nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, output);
  _dup2(_open_osfhandle(reinterpret_cast<intptr_t>(output), _O_WRONLY | _O_BINARY), 1);
  body();
  std::fflush(nullptr);
  std::_Exit(111);  // the body returned: the program under test did not end
}

}  // namespace

ChildResult RunInChild(const std::function<void()>& body) {
  const std::string call = NameThisCall();
  if (const std::optional<std::string> asked = Variable(kCallVariable)) {
    if (*asked == call) CarryOut(body);
    return ChildResult{};  // an earlier call, already carried out by the parent
  }

  const HANDLE output = TemporaryFile(), chatter = TemporaryFile();

  // The child's own test output (its passed-over calls fail their checks) goes to a
  // file thrown away: under Wine each write to NUL costs a round trip to the server,
  // and GoogleTest writes a great many. What the body writes comes to `output`.
  SetVariable(kCallVariable, call);
  SetVariable(kOutputVariable, std::to_string(reinterpret_cast<uintptr_t>(output)));
  // The current folder is the test's scratch folder, when it has one.
  SetVariable(kFolderVariable, Narrowed(std::filesystem::current_path().wstring()));
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(program) + L"\" --gtest_filter=" + Widened(CurrentTest());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = chatter;
  PROCESS_INFORMATION child{};
  const BOOL started =
      CreateProcessW(program, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
  for (const char* variable : {kCallVariable, kOutputVariable, kFolderVariable}) SetVariable(variable, std::nullopt);
  CloseHandle(chatter);
  if (!started) std::abort();

  WaitForSingleObject(child.hProcess, INFINITE);
  ChildResult result;
  char chunk[4096];
  DWORD n = 0;
  SetFilePointer(output, 0, nullptr, FILE_BEGIN);
  while (ReadFile(output, chunk, sizeof chunk, &n, nullptr) && n > 0) result.output.append(chunk, n);
  CloseHandle(output);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  // A crash ends with an NTSTATUS, Windows' counterpart of a signal.
  if (code <= 255)
    result.exitCode = int(code);
  else
    result.signal = int(code);
  return result;
}
