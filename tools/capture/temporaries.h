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

// Called between two frames, where no file is half written. On Windows a console event
// ends the run here: the main flow undoes the temporaries, as only it can close the
// files it holds open (an open file cannot be removed there). A POSIX signal is dealt
// with whole by its handler: nothing waits here.
void EndHereIfInterrupted();

}  // namespace temporaries
