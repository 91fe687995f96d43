// Putting a finished file under its own name: each system's own calls (posix/,
// windows/), used by PlaceVideo.
#pragma once

#include <string>

class OutputFile;

// Gives the file its new name without copying it; over a file only with `overwrite`.
// False where that cannot be done (a device or a folder in the way, another disk).
bool MoveIntoPlace(const std::string& from, const std::string& to, bool overwrite);
// Writes the whole of `from` into `to` (not CopyFile: that is a macro of windows.h).
bool CopyWholeFile(const std::string& from, OutputFile& to);
