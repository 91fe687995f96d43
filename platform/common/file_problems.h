// The words for what went wrong with a file, the same on every system: "not found",
// "is a loop of symbolic links", and the line that names the file and where it was
// looked for.
#pragma once

// The words for a failed open's error number.
const char* OpenFailureReason(int error);
// The words for a failed read or seek's error number.
const char* ReadFailureReason(int error);
// "<name> (looked for in <folder>): <reason>", or "<name>: <reason>" for a name that
// says its own folder. Cut short to fit `size`.
void DescribeFileProblem(char* line, unsigned size, const char* name, const char* reason);
