// Windows' own temporaries, held by handle: a file made under a new random name, the
// started programs and the capture's files while they are open. At a failed end or a
// console event the programs are stopped and the files closed before any is removed.
#pragma once

#include <windows.h>

#include <string>

namespace temporaries {

// A new file, its name `prefix`, six random characters and `suffix`, open for
// appending and listed for removal. INVALID_HANDLE_VALUE and `error` on failure.
HANDLE MakeFile(const std::string& prefix, const std::string& suffix, std::string& path, std::string& error);

// A process stopped (and waited for) at a failed end or a console event, unless
// forgotten first. The handle stays the caller's.
void AddProcess(HANDLE process);
void ForgetProcess(HANDLE process);

// A file the capture is writing, closed at such an end; forgotten when closed.
void AddOpenFile(int fd);
void ForgetOpenFile(int fd);

}  // namespace temporaries
