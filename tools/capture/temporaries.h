// What a capture holds only while it runs: temporary files, a private folder for them,
// and the ffmpeg processes. All of it is undone on every end: a normal one, a failure,
// and a signal that would end the process (the files go, ffmpeg is stopped, and the
// signal then ends the process as it would have).
#pragma once

#include <string>

namespace temporaries {

// From here on the signals that end a process are caught (those not ignored already).
// SIGPIPE and SIGXFSZ are ignored: a write to a closed pipe or past the size limit
// fails as an error instead. On Windows: Ctrl+C, Ctrl+Break and the console closing.
void CatchEndingSignals();

// A new folder, its name `prefix` and six random characters, removed at the end
// (once empty). On failure `error` gives the reason.
bool MakeFolder(const std::string& prefix, std::string& folder, std::string& error);
// A file removed at the end, unless kept.
void AddFile(const std::string& path);
void KeepFile(const std::string& path);
// Stops the processes still listed, waits for them, and removes the files and folders.
void RemoveAll();

// From here on, an ending signal or console event ends the run at the main flow's next
// step (EndHereIfInterrupted), after `finish` has finished what was recorded so far
// (the WAV's sizes, the console log): only the main flow knows that no file is half
// written. ffmpeg is stopped at once, so that no wait for it lasts. A second signal
// ends the run at once. Until then, a signal undoes everything in its handler.
void FinishOnInterrupt(void (*finish)());

// Called where no file is half written: between two retraces, and when ffmpeg failed.
// After a signal or console event, finishes what was recorded, undoes the temporaries
// and ends the process as the signal would have (on Windows with
// STATUS_CONTROL_C_EXIT).
void EndHereIfInterrupted();

}  // namespace temporaries
