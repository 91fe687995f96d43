// The started programs among a capture's temporaries (POSIX): stopped at a failed end
// or a signal, like the files.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace temporaries {

// The signals a started program must get back at their default action.
void DefaultSignalsForChild(sigset_t& defaults);

// While one lives, the ending signals wait: a process started and listed in that
// time cannot be missed by the handler.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

// A process stopped (SIGKILL) at a failed end or a signal, unless forgotten first.
void AddProcess(pid_t pid);
void ForgetProcess(pid_t pid);

}  // namespace temporaries
