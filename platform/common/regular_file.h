// Opening a file to read it: only a regular file is taken, and the open never waits
// (on a FIFO without a writer, say). What went wrong is said in words that are true
// for the case: "not found", "is a folder, not a file", "is a loop of symbolic links".
#pragma once

// A descriptor open for reading, close-on-exec, or -1 with `reason` set and errno
// telling the kind of failure (EISDIR or EINVAL for a file of another kind).
int OpenRegularFile(const char* name, const char** reason);
