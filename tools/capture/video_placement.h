// The finished video given its own name, and only then: moved there where it can be,
// else copied, a copy partly written removed like the other temporaries.
#pragma once

#include <string>

class OutputFile;

bool PlaceVideo(const std::string& finished, const std::string& path, bool overwrite, std::string& error);

// Each system's own, beside its video encoder:
// Gives the file its new name without copying it; over a file only with `overwrite`.
// False where that cannot be done (a device or a folder in the way, another disk).
bool MoveIntoPlace(const std::string& from, const std::string& to, bool overwrite);
// Writes the whole of `from` into `to` (not CopyFile: that is a macro of windows.h).
bool CopyWholeFile(const std::string& from, OutputFile& to);
