#include "tools/capture/temporaries.h"
#include "tools/capture/posix/temporary_processes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace temporaries {
namespace {

// The signals whose default action ends the process, and that nothing else needs:
// the crash signals stay with the sanitizers and the core dump.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGXCPU};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// The lists are changed with the ending signals blocked, so the handler never sees
// one half changed; it only reads them, with calls that are safe in a handler.
std::vector<std::string> files, folders;
std::vector<pid_t> processes;

void (*finishRecorded)() = nullptr;
volatile sig_atomic_t pendingSignal = 0;  // a signal the main flow is to end the run with

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  return set;
}

void Undo() {
  for (const pid_t pid : processes) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  for (const std::string& file : files) ::unlink(file.c_str());
  for (const std::string& folder : folders) ::rmdir(folder.c_str());
}

void EndBySignal(int signal) {
  if (finishRecorded != nullptr && pendingSignal == 0) {
    // Left to the main flow; nothing waits on ffmpeg any more.
    pendingSignal = signal;
    for (const pid_t pid : processes) ::kill(pid, SIGKILL);
    return;
  }
  Undo();
  // The signal ends the process as it would have without the handler.
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace

HeldSignals::HeldSignals() {
  const sigset_t ending = EndingSignals();
  ::sigprocmask(SIG_BLOCK, &ending, &previous_);
}

HeldSignals::~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void CatchEndingSignals() {
  struct sigaction ending {};
  ending.sa_handler = EndBySignal;
  ending.sa_mask = EndingSignals();  // one handler at a time
  const sigset_t all = EndingSignals();
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction found {};
    // A signal ignored from the start stays ignored, as nohup and a shell's background
    // jobs expect.
    if (sigismember(&all, signal) == 1 && ::sigaction(signal, nullptr, &found) == 0 && found.sa_handler != SIG_IGN) {
      ::sigaction(signal, &ending, nullptr);
    }
  }
  for (int signal : kIgnoredSignals) ::signal(signal, SIG_IGN);
}

void DefaultSignalsForChild(sigset_t& defaults) {
  // The caught signals go back to their default by themselves when ffmpeg starts.
  sigemptyset(&defaults);
  for (int signal : kIgnoredSignals) sigaddset(&defaults, signal);
}

bool MakeFolder(const std::string& prefix, std::string& folder, std::string& error) {
  std::string name = prefix + "XXXXXX";
  HeldSignals held;
  if (::mkdtemp(name.data()) == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  folders.push_back(name);
  folder = name;
  return true;
}

void AddFile(const std::string& path) {
  HeldSignals held;
  files.push_back(path);
}

void KeepFile(const std::string& path) {
  HeldSignals held;
  std::erase(files, path);
}

void AddProcess(pid_t pid) {
  HeldSignals held;
  processes.push_back(pid);
}

void ForgetProcess(pid_t pid) {
  HeldSignals held;
  std::erase(processes, pid);
}

void RemoveAll() {
  HeldSignals held;
  Undo();
  processes.clear();
  files.clear();
  folders.clear();
}

void FinishOnInterrupt(void (*finish)()) { finishRecorded = finish; }

void EndHereIfInterrupted() {
  const int signal = pendingSignal;
  if (signal == 0) return;
  finishRecorded();
  {
    HeldSignals held;
    Undo();
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace temporaries
