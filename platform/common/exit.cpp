// The end of the program, on every path: the exit, the critical error, and an
// exception that nothing caught (out of memory, say), which ends with a line of the
// program's own instead of an abort.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <thread>

#include "platform/common/machine.h"
#include "platform/common/program_name.h"
#include "platform/common/standard_streams.h"
#include "platform/pc.h"

namespace {

CriticalErrorHandler criticalErrorHandler = nullptr;
bool handlingCriticalError = false;
// Static initialisation runs on the main flow's thread.
const std::thread::id mainFlow = std::this_thread::get_id();

[[noreturn]] void EndForUncaughtException() {
  const char* what = "an unexpected error";
  try {
    if (const std::exception_ptr uncaught = std::current_exception()) std::rethrow_exception(uncaught);
  } catch (const std::bad_alloc&) {
    what = "out of memory";
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  char line[256];
  std::snprintf(line, sizeof line, "%s: %s", ProgramName(), what);
  if (std::this_thread::get_id() == mainFlow) CriticalError(line);
  // Another thread (the window's, the audio's): the main flow cannot be undone from
  // here, but the terminal can be put back.
  char ended[260];
  const int length = std::snprintf(ended, sizeof ended, "\n%s\n", line);
  WriteToStandardOutput(ended, size_t(length));
  BackendRestoreConsole();
  std::_Exit(1);
}

[[maybe_unused]] const std::terminate_handler previousTerminate = std::set_terminate(EndForUncaughtException);

}  // namespace

void DosExit(int code) {
  BackendBeforeExit(code);
  std::fflush(nullptr);
  // Nothing of the interrupted flow may run on: no destructors, no atexit handlers.
  std::_Exit(code);
}

void SetCriticalErrorHandler(CriticalErrorHandler handler) { criticalErrorHandler = handler; }

void CriticalError(const char* line) {
  // A second failure while the first is being handled ends at once.
  if (criticalErrorHandler != nullptr && !handlingCriticalError) {
    handlingCriticalError = true;
    criticalErrorHandler(line);
  }
  ConsoleWriteLine(line);
  DosExit(1);
}
