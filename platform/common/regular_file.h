// Opening a file to read it: only a regular file is taken, and the open never waits
// (on a FIFO without a writer, say). What went wrong is said in words that are true
// for the case: "not found", "is a folder, not a file", "is a loop of symbolic links".
#pragma once

// A descriptor open for reading, close-on-exec, or -1 with `reason` set and errno
// telling the kind of failure (EISDIR or EINVAL for a file of another kind).
int OpenRegularFile(const char* name, const char** reason);
// The words for a failed open's error number.
const char* OpenFailureReason(int error);
// The words for a failed read or seek's error number.
const char* ReadFailureReason(int error);
// "<name> (looked for in <folder>): <reason>", or "<name>: <reason>" for a name that
// says its own folder. Cut short to fit `size`.
void DescribeFileProblem(char* line, unsigned size, const char* name, const char* reason);
