// Where the intro's two data files, emberfog.dat and emberfog.s3m, are found. The DOS
// program read them from the current folder; an installed program is started from
// anywhere, so these folders are searched in order:
//   1. the current folder, as before;
//   2. the folder of the executable;
//   3. the installed data folder, share/emberfog under the prefix the executable is
//      installed in (found from the executable's own place, so a moved or unpacked
//      installation still finds its files);
//   4. each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share), + /emberfog.
// Both files come from one folder: the first that holds emberfog.dat. The folder is
// chosen at the first open of either file and kept for the run.
//
// The web page has no folders to search: its backend answers OpenNamedFile and
// LookedForIn itself, with the files the page fetched and the address it fetched them
// from.
#pragma once

#include <string>

// The data files come from this folder alone; nothing is searched (the capture tool's
// --data).
void UseOnlyDataFolder(const std::string& folder);

// The path to open for `name`: a data file's name is found in the data folder; any
// other name (a path, a test's own file) is opened as given. When no folder holds
// emberfog.dat, each file is taken from the first folder that holds it. Empty when no
// folder holds the file: opening the empty path fails as a missing file does.
std::string DataFilePath(const char* name);

// Opens `name` for reading, at DataFilePath's path, as OpenRegularFile does.
int OpenNamedFile(const char* name, const char** reason);

// Where a file of that name is looked for: for a data file, the data folder, or when
// no folder holds emberfog.dat the folders searched ("/home/ann, /usr/bin, ...");
// for any other name, the current folder.
std::string LookedForIn(const char* name);

