// The files around the video, the same on every system: first a private folder beside
// it for the pictures, the music and the joined video; last the finished video given
// its own name, and only then: moved there where it can be, else copied, a copy partly
// written removed like the other temporaries.
#pragma once

#include <string>

class OutputFile;

struct VideoFolder {
  std::string path, pictures, music, joined;
};

// Makes the private folder in `beside` and names the files in it, joined with
// `separator` as the system writes names; all are listed for removal at the end.
bool MakeVideoFolder(const std::string& beside, const std::string& videoPath, const char* separator,
                     VideoFolder& folder, std::string& error);

bool PlaceVideo(const std::string& finished, const std::string& path, bool overwrite, std::string& error);

// Each system's own, beside its video encoder:
// Gives the file its new name without copying it; over a file only with `overwrite`.
// False where that cannot be done (a device or a folder in the way, another disk).
bool MoveIntoPlace(const std::string& from, const std::string& to, bool overwrite);
// Writes the whole of `from` into `to` (not CopyFile: that is a macro of windows.h).
bool CopyWholeFile(const std::string& from, OutputFile& to);
