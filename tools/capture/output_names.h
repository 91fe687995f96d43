// The outputs' names, checked before the run, so that a capture does not run for
// minutes to fail at its end: each file can be made where it is named, none
// overwrites a file unasked, and no two outputs name the same file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The name of frame N in the --png-dir folder.
std::string FrameFileName(uint64_t frame);

// Frame N when `name` is the frame file of one.
bool FrameOfName(const std::string& name, uint64_t& frame);

// A file can be made at `path`: its folder is there and writable, and no file of that
// name exists (or `overwrite`, and it is no folder).
bool CheckOutputName(const std::string& path, bool overwrite, std::string& error);

// Makes the frames' folder when it is missing. Without `overwrite` it must hold no
// frame the run could write, frames 0 to `lastFrame`.
bool PrepareFrameFolder(const std::string& folder, uint64_t lastFrame, bool overwrite, std::string& error);

// Refuses two of `files`, or one of them and a frame of `frameFolder` (when not
// empty), that name the same file, also through links, and on Windows also by another
// case, a short name or a trailing dot.
bool CheckNamesDiffer(const std::vector<std::string>& files, const std::string& frameFolder, uint64_t lastFrame,
                      std::string& error);
