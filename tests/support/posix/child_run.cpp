/*
 * Forks a child that runs the body with its standard output sent into a pipe, while the parent
 * reads the pipe to its end, then waits for the child and decodes its status.
 */
#include "tests/support/child_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

ChildResult RunInChild(const std::function<void()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) std::abort();
  // Flushes every stream before forking, so output buffered in the parent is not written a second
  // time by the child.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    body();
    std::fflush(nullptr);
    std::_Exit(111);  // the body returned: the program under test did not end
  }
  ::close(pipeFds[1]);
  ChildResult result;
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0) result.output.append(chunk, size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit code is set only for a normal exit; a signal leaves it at -1.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}
