// Where the program's data files are found: searched for in a few folders (the order
// is told at DataFolderCandidates in data_folder.cpp), all taken from one folder, the
// first that holds the first of them. The folder is chosen at the first open of any
// data file and kept for the run.
//
// The web page has no folders to search: its backend answers OpenNamedFile and
// LookedForIn itself, with the files the page fetched and the address it fetched them
// from.
#pragma once

#include <string>

// The data files' names; the first decides the folder. Until they are named, no name
// is a data file's.
void UseDataFiles(const char* const* names, int count);

// The data files come from this folder alone; nothing is searched (the capture tool's
// --data).
void UseOnlyDataFolder(const std::string& folder);

// The path to open for `name`: a data file's name is found in the data folder; any
// other name (a path, a test's own file) is opened as given. When no folder holds the
// first data file, each file is taken from the first folder that holds it. Empty when
// no folder holds the file: opening the empty path fails as a missing file does.
std::string DataFilePath(const char* name);

// Opens `name` for reading, at DataFilePath's path, as OpenRegularFile does.
int OpenNamedFile(const char* name, const char** reason);

// Where a file of that name is looked for: for a data file, the data folder, or when
// no folder holds the first data file the folders searched ("/home/ann, /usr/bin,
// ..."); for any other name, the current folder.
std::string LookedForIn(const char* name);
